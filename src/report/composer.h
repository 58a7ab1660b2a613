// The report page without its file: for callers that put the page somewhere else than the
// window's report file (the command-line tool writes it where the user asked, once).
#pragma once

#include <cstddef>

class CIncidentRecord;

namespace tessarel {

class ReceiptLineBlock;

// Fills record.m_strReportHtml exactly as CIncidentRecord::ComposeReport does and returns the
// same result, but writes no report file.
int ComposeReportPage(CIncidentRecord& record);

// How many units composing the record's page inserts into its template, at most.
std::size_t PageRoom(const CIncidentRecord& record);

// The same page with receiptLines in place of the record's receipt lines, which are left as they
// are (empty, for a record whose lines came as a block). receiptLines is not changed.
int ComposeReportPage(CIncidentRecord& record, const ReceiptLineBlock& receiptLines);

} // namespace tessarel
