/*
 * Builds the exception's values: a code that always means failure and the joined what() text.
 */
#include "cdoerror.h"

namespace tessarel::cdo {

// m_what is declared after both texts, so it reads them once they are moved in.
CdoError::CdoError(HRESULT hr, CString step, CString description, int smtpCode)
    : m_hr(FAILED(hr) ? hr : E_FAIL), m_step(std::move(step)),
      m_description(std::move(description)), m_smtpCode(smtpCode),
      m_what(m_step.ToUtf8() + ": " + m_description.ToUtf8()) {}

} // namespace tessarel::cdo
