// The mail message component, the stand-in for CDO for Windows: a message with its
// configuration fields, properties, HTML and related body parts, sent over SMTP.
#pragma once

#include "cdoerror.h"
#include "configuration.h"
#include "message.h"
#include "smtpsettings.h"
#include "variant.h"
