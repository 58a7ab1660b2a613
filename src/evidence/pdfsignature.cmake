# The signature inside the report PDF (PAdES, OpenSSL's CMS) and its check; the PDF's
# signature dictionary and byte range through libqpdf.
find_package(OpenSSL 3 REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
add_library(tessarel_pdfsignature STATIC pdfsignature.cpp pdfsignature.h)
# Included as "pdfsignature.h".
target_include_directories(tessarel_pdfsignature PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tessarel_pdfsignature PUBLIC OpenSSL::Crypto PRIVATE PkgConfig::QPDF)
# qpdf's own smart pointers are std::shared_ptr throughout.
target_compile_definitions(tessarel_pdfsignature PRIVATE POINTERHOLDER_TRANSITION=4)
