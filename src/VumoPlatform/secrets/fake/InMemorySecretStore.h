/*
 * Keeps passwords and labels in two maps keyed by URL, with one mutex over both and the lock flag,
 * so a test may lock the keyring while a worker uses it. Locking leaves the maps untouched, and
 * the entries are readable again after unlocking.
 */
#pragma once

#include "VumoPlatform/secrets/SecretStore.h"

#include <QMap>

#include <mutex>

namespace vumo::platform {

// A keyring in memory, always unlocked unless a test locks it.
class InMemorySecretStore final : public SecretStore {
public:
    std::optional<QString> password(const QString& url) override {
        std::lock_guard lock(m_mutex);
        // The contains check tells a stored empty password from none, which value() alone would
        // not.
        if (m_locked || !m_passwords.contains(url)) {
            return std::nullopt;
        }
        return m_passwords.value(url);
    }
    bool storePassword(const QString& url, const QString& password, const QString& label) override {
        std::lock_guard lock(m_mutex);
        if (m_locked) {
            return false;
        }
        m_passwords.insert(url, password);
        m_labels.insert(url, label);
        return true;
    }
    bool removePassword(const QString& url) override {
        std::lock_guard lock(m_mutex);
        if (m_locked) {
            return false;
        }
        // Removing an unknown URL changes nothing and still succeeds.
        m_passwords.remove(url);
        m_labels.remove(url);
        return true;
    }

    // A locked keyring answers nothing and stores nothing.
    void setLocked(bool locked) {
        std::lock_guard lock(m_mutex);
        m_locked = locked;
    }
    QString label(const QString& url) const {
        std::lock_guard lock(m_mutex);
        // Answers even while locked; an unknown URL gives a null string.
        return m_labels.value(url);
    }

private:
    mutable std::mutex m_mutex;
    QMap<QString, QString> m_passwords;
    QMap<QString, QString> m_labels;
    bool m_locked = false;
};

} // namespace vumo::platform
