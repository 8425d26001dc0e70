#pragma once

#include <QString>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vumo::test {

// One of the application's stores opened on a folder of its own, made to write numbered changes
// (1, 2, …) through its real class, and read back.
class StoreSession {
public:
    virtual ~StoreSession() = default;
    // Makes change `n` and hands it to the store; false when the store said the write failed.
    virtual bool write(int n) = 0;
    // The numbers of the changes the store holds (in memory, as this session sees them).
    virtual std::set<int> held() = 0;
    // Whatever the store holds that is not whole (a picture that does not decode, a flag without the
    // records it stands for).
    virtual std::vector<std::string> damage() { return {}; }
    // False when the store could not be opened at all (it said why in damage()).
    virtual bool opened() const { return true; }
};

struct StoreKind {
    std::string name;
    // The store forgets all but this many of the newest changes by design; 0 when it keeps all.
    int keeps = 0;
    // The store makes a single change, which a failed attempt leaves for the next run to make whole.
    bool once = false;
};

const std::vector<StoreKind>& storeKinds();
// The store named `name` on `folder` (created when missing); none for an unknown name.
std::unique_ptr<StoreSession> openStore(const std::string& name, const QString& folder);
// As openStore(), for looking at what is on disk while another session has the store open: where
// opening the store tidies its folder (the clipboard deletes pictures its history on disk does not
// name), the file is read with the store's own decoder instead.
std::unique_ptr<StoreSession> inspectStore(const std::string& name, const QString& folder);

} // namespace vumo::test
