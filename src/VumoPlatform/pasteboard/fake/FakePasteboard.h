/*
 * Lets a test play the source of a drop or a copy: it fills the public fields, then passes the
 * object to code that reads a Pasteboard. Apart from types(), a getter hands back its own field
 * and nothing is derived from another, so a "text/uri-list" entry in `dataByType` does not appear
 * in urls(); a test that needs both sets both.
 */
#pragma once

#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <map>

namespace vumo::platform {

class FakePromiseReceiver final : public FilePromiseReceiver {
public:
    FakePromiseReceiver(QStringList names, QStringList types)
        : m_names(std::move(names)), m_types(std::move(types)) {}
    QStringList fileNames() const override { return m_names; }
    QStringList fileTypes() const override { return m_types; }

private:
    QStringList m_names;
    QStringList m_types;
};

// A pasteboard that holds exactly what a test puts in it.
class FakePasteboard final : public Pasteboard {
public:
    // The offered types come first, then the keys of `dataByType` in the map's sorted order; a
    // type put in both is listed twice.
    QStringList types() const override {
        QStringList result = offeredTypes;
        for (const auto& [type, bytes] : dataByType) {
            result.append(type);
        }
        return result;
    }
    QList<QUrl> urls() const override { return urlList; }
    // A type named only in `offeredTypes` gives none, as from a source that lists a type but fails
    // to deliver it.
    std::optional<QByteArray> data(const QString& mimeType) const override {
        const auto found = dataByType.find(mimeType);
        return found != dataByType.end() ? std::optional(found->second) : std::nullopt;
    }
    QString text() const override { return plainText; }
    std::optional<QImage> image() const override { return picture; }
    std::vector<std::shared_ptr<const FilePromiseReceiver>> promiseReceivers() const override {
        return promises;
    }
    bool isFromOtherDevice() const override { return fromOtherDevice; }

    QList<QUrl> urlList;
    // Types offered beyond those of `dataByType`, whose content is not here.
    QStringList offeredTypes;
    std::map<QString, QByteArray> dataByType;
    QString plainText;
    std::optional<QImage> picture;
    std::vector<std::shared_ptr<const FilePromiseReceiver>> promises;
    bool fromOtherDevice = false;
};

} // namespace vumo::platform
