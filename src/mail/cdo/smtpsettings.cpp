/*
 * Translates the security choice between text and enum and builds the default limits, stretched or
 * shortened by one factor from the environment. Defaults reads the factor on each call and passes
 * every time limit through Scaled; an unusable factor counts as 1 and leaves the limits as
 * declared.
 */
#include "smtpsettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <utility>

namespace tessarel::cdo {
namespace {

double TimeoutScale() {
    const char* text = std::getenv("TESSAREL_SMTP_TIMEOUT_SCALE");
    if (!text || !*text)
        return 1.0;
    // Parsed in the "C" locale: a decimal comma of the user's locale must not change it.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double scale = 0;
    // The number must fill the whole text: "0.5" is taken, but "2x" and "2 " leave a character
    // behind and count as 1.
    if (!(in >> scale) || !in.eof() || !std::isfinite(scale) || scale <= 0)
        return 1.0;
    return scale;
}

std::chrono::seconds Scaled(std::chrono::seconds value, double scale) {
    // Rounds up, so 30 seconds times 0.01 is 0.3 and becomes 1. Clamping before the cast keeps a
    // huge factor within the integer's range.
    const double s = std::ceil(static_cast<double>(value.count()) * scale);
    return std::chrono::seconds(static_cast<long long>(std::clamp(s, 1.0, 86400.0)));
}

} // namespace

// On false, security keeps the value it had.
bool ParseSmtpSecurity(std::string_view text, SmtpSecurity& security) {
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::pair<const char*, SmtpSecurity> kNames[] = {
        {"auto", SmtpSecurity::Auto},
        {"starttls", SmtpSecurity::StartTls},
        {"tls", SmtpSecurity::Tls},
        {"none", SmtpSecurity::None},
    };
    for (const auto& [name, value] : kNames) {
        if (lower == name) {
            security = value;
            return true;
        }
    }
    return false;
}

const char* SmtpSecurityName(SmtpSecurity security) {
    switch (security) {
    case SmtpSecurity::Auto:
        return "auto";
    case SmtpSecurity::StartTls:
        return "starttls";
    case SmtpSecurity::Tls:
        return "tls";
    case SmtpSecurity::None:
        return "none";
    }
    return "auto";
}

SmtpSettings SmtpSettings::Defaults() {
    SmtpSettings settings;
    const double scale = TimeoutScale();
    if (scale != 1.0) {
        settings.connectTimeout = Scaled(settings.connectTimeout, scale);
        settings.responseTimeout = Scaled(settings.responseTimeout, scale);
        settings.lowSpeedTime = Scaled(settings.lowSpeedTime, scale);
        settings.totalTimeout = Scaled(settings.totalTimeout, scale);
        settings.tokenCommandTimeout = Scaled(settings.tokenCommandTimeout, scale);
    }
    return settings;
}

} // namespace tessarel::cdo
