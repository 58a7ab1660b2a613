// The message's configuration: CDO's `IConfiguration` and its ADO `Fields` collection, keyed by
// CDO's published field names.
#pragma once

#include "secret.h"
#include "variant.h"

#include <map>
#include <memory>
#include <vector>

namespace tessarel::cdo {

// CDO's published configuration field names.
inline constexpr const char16_t* cdoSendUsingMethod =
    u"http://schemas.microsoft.com/cdo/configuration/sendusing";
inline constexpr const char16_t* cdoSMTPServerPort =
    u"http://schemas.microsoft.com/cdo/configuration/smtpserverport";
inline constexpr const char16_t* cdoSMTPServer =
    u"http://schemas.microsoft.com/cdo/configuration/smtpserver";
inline constexpr const char16_t* cdoSendEmailAddress =
    u"http://schemas.microsoft.com/cdo/configuration/sendemailaddress";
inline constexpr const char16_t* cdoSMTPAuthenticate =
    u"http://schemas.microsoft.com/cdo/configuration/smtpauthenticate";
inline constexpr const char16_t* cdoSendUserName =
    u"http://schemas.microsoft.com/cdo/configuration/sendusername";
inline constexpr const char16_t* cdoSendPassword =
    u"http://schemas.microsoft.com/cdo/configuration/sendpassword";
// Non-zero: TLS from the first byte (implicit TLS, RFC 8314), whatever the port.
inline constexpr const char16_t* cdoSMTPUseSSL =
    u"http://schemas.microsoft.com/cdo/configuration/smtpusessl";
// Seconds allowed for connecting, greeting, TLS and login; 0 or empty: the default.
inline constexpr const char16_t* cdoSMTPConnectionTimeout =
    u"http://schemas.microsoft.com/cdo/configuration/smtpconnectiontimeout";

// CdoSendUsing
inline constexpr std::int32_t cdoSendUsingPickup = 1;
inline constexpr std::int32_t cdoSendUsingPort = 2;
// CdoProtocolsAuthentication
inline constexpr std::int32_t cdoAnonymous = 0;
inline constexpr std::int32_t cdoBasic = 1;
// CdoReferenceType
inline constexpr std::int32_t cdoRefTypeId = 0;
inline constexpr std::int32_t cdoRefTypeLocation = 1;

// One named configuration value. The password field (cdoSendPassword) keeps what is written
// to it as a Secret only: its Value() reads back empty, and the text of a Variant written to it
// is converted at once.
class Field {
public:
    explicit Field(CString name);

    const CString& Name() const { return m_name; }
    const Variant& Value() const { return m_value; }
    void Value(const Variant& value);
    // CDO-style spellings of the same accessors.
    const Variant& get_Value() const { return m_value; }
    void put_Value(const Variant& value) { Value(value); }

    // The password field's value; empty for any other field.
    const tessarel::Secret& SecretValue() const { return m_secret; }
    // Sets the password field without a text copy on the way; ignored for any other field.
    void SetSecretValue(tessarel::Secret value);
    bool IsSecret() const { return m_isSecret; }

private:
    CString m_name;
    Variant m_value;
    bool m_isSecret = false;
    tessarel::Secret m_secret;
};

// The ADO Fields collection. Values written through Item() take effect for the message only
// after Update(), as in ADO; Item() always shows the value last written.
class Fields {
public:
    Fields();

    // The field of that name (ASCII letters compared without case, as ADO does). Any name is
    // accepted: an unknown one is created empty, as CDO keeps fields it does not use. The
    // reference stays valid as long as the Fields collection.
    Field& Item(const CString& name);
    // The same for reading: null when no field of that name exists.
    const Field* Find(const CString& name) const;

    // Makes the values written so far the ones the message is sent with.
    void Update();
    // Discards writes since the last Update().
    void CancelUpdate();

    int Count() const { return static_cast<int>(m_fields.size()); }

    // The value in effect (as of the last Update()); VT_EMPTY when the field was never set,
    // and for the password field.
    Variant Committed(const CString& name) const;
    // The password in effect (as of the last Update()), UTF-8.
    const tessarel::Secret& CommittedPassword() const { return m_committedPassword; }

private:
    std::vector<std::unique_ptr<Field>> m_fields;
    std::map<std::u16string, Variant> m_committed;
    tessarel::Secret m_committedPassword;
};

class Configuration {
public:
    // The collection lives as long as the configuration (that is, the message).
    class Fields& Fields() {
        return m_fields;
    }
    const class Fields& Fields() const { return m_fields; }
    class Fields& get_Fields() {
        return m_fields;
    }

private:
    class Fields m_fields;
};

} // namespace tessarel::cdo
