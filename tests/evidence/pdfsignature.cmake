# The signature inside the report PDF: signed with a test CA's signers and a local time-stamp
# authority (openssl), checked by poppler's pdfsig and the own check.
find_package(OpenSSL 3 REQUIRED)
pkg_check_modules(QPDF_FOR_TESTS REQUIRED IMPORTED_TARGET libqpdf)
tessarel_add_gtest(pdfsignature_tests
  SOURCES pdfsignature_test.cpp
  LIBS tessarel_pdfsignature PkgConfig::QPDF_FOR_TESTS OpenSSL::Crypto)
target_compile_definitions(pdfsignature_tests PRIVATE POINTERHOLDER_TRANSITION=4)

# The PDF of the web engine (tessarel pdf of the sample), signed.
if(TARGET tessarel-tool-window)
  tessarel_add_gtest(pdfsignature_engine_tests
    SOURCES pdfsignature_engine_test.cpp
    LIBS tessarel_pdfsignature OpenSSL::Crypto
    LABELS webengine)
  target_compile_definitions(pdfsignature_engine_tests PRIVATE TESSAREL_TOOL="$<TARGET_FILE:tessarel>")
  add_dependencies(pdfsignature_engine_tests tessarel)
endif()
