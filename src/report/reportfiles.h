// The files of a report's page: the frame and the logo that the record copied beside it, and
// the names they go under wherever the page travels (the mail, the fallback's copy, a PDF's
// working folder). Every place that carries the page names its pictures here.
#pragma once

#include "cstring.h"

#include <string>
#include <string_view>

class CIncidentRecord;

namespace tessarel {

// A picture of the page: where the record's copy lies, the name it goes under beside the page
// (empty when it has none), and whether the copy was made (when not, nothing is at path).
struct ReportFile {
    CString path;
    CString name;
    bool copied = false;
};

// The text behind the last '/' of path when that '/' stands at an index greater than 0 (at 0 it
// counts as not found), else empty.
CString FileNameOf(const CString& path);

ReportFile FrameOf(const CIncidentRecord& record);
ReportFile LogoOf(const CIncidentRecord& record);

// The page refers to the frame by its name already and to the logo by the path of its copy:
// with every occurrence of that path made the logo's name, the page shows both from the folder
// it is put in beside them. Names them so in page, in its own buffer (a name is shorter than
// its path). A logo without a path leaves the page as it is; one without a name (a path that
// ends in '/') is taken out of it.
void NamePicturesBeside(std::u16string& page, const ReportFile& logo);

// The record's composed page with its pictures named beside it, behind prefix (a byte-order
// mark for a file that a browser opens from disk).
CString PageWithPicturesBeside(const CIncidentRecord& record, std::u16string_view prefix = {});

} // namespace tessarel
