// tessarel mail --check: the connection check an integrator runs first when "Email..." fails at
// a site. It connects, greets, starts TLS, signs in when a user is given, and quits without
// sending, saying on standard error what each step showed.
#pragma once

#include "cdo/smtpsettings.h"
#include "composed_incident.h"

namespace tessarel::tool {

// Throws cdo::CdoError for a failing step, after the lines of the steps before it; the caller
// words it and picks the exit code as for a send.
void CheckMailServer(const MailArgs& mail, const cdo::SmtpSettings& settings);

} // namespace tessarel::tool
