// The names a report goes out under, suggested from its incident: the subject of its mail and
// the name of a file it is saved or printed to. Every place that names a report asks here, so
// that the mail, the saved page, the printed file and an export read alike.
#pragma once

#include "cstring.h"

class CIncidentRecord;

namespace tessarel {

// "Incident Report - SITE - TRANSACTION - DATE": the report's title first, so that a mail box
// sorted by subject keeps the reports together; the parts the incident leaves empty are left
// out. White space (line breaks too) is one space.
CString SuggestedSubject(const CIncidentRecord& record);

// The subject made a file name with extension (no dot; none when empty): separators of
// folders, drives and times become '-', what a file system or a shell treats specially is
// dropped, no leading dot or dash, at most 120 characters before the extension.
CString SuggestedFileName(const CIncidentRecord& record, const CString& extension);

// text made safe as a file name in the same way, or "Incident Report" when nothing is left.
CString SafeFileName(const CString& text, const CString& extension);

} // namespace tessarel
