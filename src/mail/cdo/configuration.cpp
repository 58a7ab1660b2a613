/*
 * Keeps each setting in two states: the value last written to a Field, and the committed copy that
 * Update takes of all fields at once. CancelUpdate copies the other way. The password takes a
 * parallel path as a Secret and does not enter the map of committed Variants.
 */
#include "configuration.h"

namespace tessarel::cdo {
namespace {

std::u16string FoldCase(const CString& name) {
    std::u16string key = name.str();
    for (auto& c : key)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

} // namespace

// m_name is declared before m_isSecret, so it is already set when the second initialiser reads it;
// name has been moved from by then.
Field::Field(CString name)
    : m_name(std::move(name)), m_isSecret(FoldCase(m_name) == FoldCase(cdoSendPassword)) {}

void Field::Value(const Variant& value) {
    if (!m_isSecret) {
        m_value = value;
        return;
    }
    m_secret = value.vt() == VT_BSTR ? tessarel::Utf8Secret(value.bstrVal().str())
                                     : tessarel::Utf8Secret(value.ChangeTypeToBstr().str());
}

void Field::SetSecretValue(tessarel::Secret value) {
    if (m_isSecret)
        m_secret = std::move(value);
}

Fields::Fields() {
    // What a fresh CDO message's configuration holds for the fields the transport reads.
    Item(cdoSendUsingMethod).Value(cdoSendUsingPort);
    Item(cdoSMTPServerPort).Value(25);
    Item(cdoSMTPAuthenticate).Value(cdoAnonymous);
    // Without this the defaults would show through Item() while Committed() still returned
    // VT_EMPTY.
    Update();
}

Field& Fields::Item(const CString& name) {
    const std::u16string key = FoldCase(name);
    for (auto& field : m_fields)
        if (FoldCase(field->Name()) == key)
            return *field;
    // Each Field has its own allocation, so references handed out earlier survive when the vector
    // grows.
    m_fields.push_back(std::make_unique<Field>(name));
    return *m_fields.back();
}

const Field* Fields::Find(const CString& name) const {
    const std::u16string key = FoldCase(name);
    for (const auto& field : m_fields)
        if (FoldCase(field->Name()) == key)
            return field.get();
    return nullptr;
}

void Fields::Update() {
    m_committed.clear();
    m_committedPassword.Clear();
    for (const auto& field : m_fields) {
        if (field->IsSecret())
            m_committedPassword = field->SecretValue();
        else
            m_committed[FoldCase(field->Name())] = field->Value();
    }
}

void Fields::CancelUpdate() {
    for (auto& field : m_fields) {
        if (field->IsSecret()) {
            field->SetSecretValue(m_committedPassword);
            continue;
        }
        const auto it = m_committed.find(FoldCase(field->Name()));
        // A port committed as 25 and rewritten as 587 returns to 25; a field created since the
        // last Update() stays in the collection but is emptied.
        field->Value(it == m_committed.end() ? Variant() : it->second);
    }
}

Variant Fields::Committed(const CString& name) const {
    const auto it = m_committed.find(FoldCase(name));
    return it == m_committed.end() ? Variant() : it->second;
}

} // namespace tessarel::cdo
