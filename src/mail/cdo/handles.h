// Owning wrappers for the GMime values and libcurl handles the component uses, so that no code
// path can leak one or release it twice. GObjects and g_free'd strings: glibhandles.h.
#pragma once

#include <curl/curl.h>
#include <gmime/gmime.h>

#include "glibhandles.h"

#include <memory>

namespace tessarel::cdo {

struct FormatOptionsDeleter {
    void operator()(GMimeFormatOptions* options) const { g_mime_format_options_free(options); }
};
using FormatOptionsPtr = std::unique_ptr<GMimeFormatOptions, FormatOptionsDeleter>;

struct DateTimeDeleter {
    void operator()(GDateTime* date) const { g_date_time_unref(date); }
};
using DateTimePtr = std::unique_ptr<GDateTime, DateTimeDeleter>;

struct CurlEasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistDeleter>;

} // namespace tessarel::cdo
