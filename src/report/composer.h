// The report page without its file: for callers that put the page somewhere else than the
// window's report file (the command-line tool writes it where the user asked, once).
#pragma once

class CIncidentRecord;

namespace tessarel {

// Fills record.m_strReportHtml exactly as CIncidentRecord::ComposeReport does and returns the
// same result, but writes no report file.
int ComposeReportPage(CIncidentRecord& record);

} // namespace tessarel
