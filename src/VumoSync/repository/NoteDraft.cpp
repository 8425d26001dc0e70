/*
 * Keeps one typed note as a small JSON object under a local store key that includes the device ID,
 * so computers sharing a store keep separate drafts. What is read back is checked for its types
 * before it is used.
 */
#include "VumoSync/repository/NoteDraft.h"

#include "VumoSync/store/RecordStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vumo::sync {

namespace {

const QLatin1String textKey("text");
const QLatin1String editedFromKey("editedFrom");

} // namespace

NoteDraft::NoteDraft(RecordStore& store, const QString& deviceID)
    : m_store(store), m_key("noteDraft." + deviceID.toStdString()) {}

std::optional<NoteDraft::Typed> NoteDraft::read() const {
    const auto kept = m_store.localValue(m_key);
    const auto* value = std::get_if<0>(&kept);
    // A store error, no value and an empty one all count as no draft.
    if (!value || !*value || (*value)->isEmpty()) {
        return std::nullopt;
    }
    const QJsonObject json = QJsonDocument::fromJson((*value)->toUtf8()).object();
    // Malformed JSON ends here too, since it parses to an empty object.
    if (!json.value(textKey).isString()) {
        return std::nullopt;
    }
    Typed typed{json.value(textKey).toString(), std::nullopt};
    if (json.value(editedFromKey).isString()) {
        typed.editedFrom = json.value(editedFromKey).toString();
    }
    return typed;
}

bool NoteDraft::write(const Typed& typed) {
    QJsonObject json{{textKey, typed.text}};
    if (typed.editedFrom) {
        json.insert(editedFromKey, *typed.editedFrom);
    }
    // setLocalValue() returns the error, so an empty result means the draft is kept.
    return !m_store.setLocalValue(m_key,
                                  QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

void NoteDraft::clear() {
    m_store.setLocalValue(m_key, {});
}

} // namespace vumo::sync
