// OpenSSL objects held by owners that free them: no bare *_free in the logic.
#pragma once

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>

namespace tessarel::evidence {

// Turns a free function into a deleter type at compile time. The function is part of the type and
// no pointer to it is stored, so an owner can be built from the raw pointer alone.
template <auto Free> struct OpensslFree {
    // unique_ptr does not call its deleter for a null pointer, so an owner of a failed allocation
    // needs no special case.
    template <typename T> void operator()(T* p) const noexcept { Free(p); }
};

using BioPtr = std::unique_ptr<BIO, OpensslFree<BIO_free_all>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, OpensslFree<EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, OpensslFree<X509_free>>;
using StorePtr = std::unique_ptr<X509_STORE, OpensslFree<X509_STORE_free>>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, OpensslFree<X509_STORE_CTX_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, OpensslFree<CMS_ContentInfo_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, OpensslFree<PKCS12_free>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, OpensslFree<PKCS7_free>>;
using TsReqPtr = std::unique_ptr<TS_REQ, OpensslFree<TS_REQ_free>>;
using TsRespPtr = std::unique_ptr<TS_RESP, OpensslFree<TS_RESP_free>>;
using TsVerifyPtr = std::unique_ptr<TS_VERIFY_CTX, OpensslFree<TS_VERIFY_CTX_free>>;
using TsMsgPtr = std::unique_ptr<TS_MSG_IMPRINT, OpensslFree<TS_MSG_IMPRINT_free>>;
using AsnIntPtr = std::unique_ptr<ASN1_INTEGER, OpensslFree<ASN1_INTEGER_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpensslFree<BN_free>>;

// A stack needs its own deleter because freeing it takes two arguments, the stack and the function
// for its elements. Each certificate loses one reference along with the stack, so a CertStackPtr
// may hold only a stack that owns a reference to each certificate in it; borrowed ones would be
// released twice.
struct CertStackFree {
    void operator()(STACK_OF(X509) * s) const noexcept { sk_X509_pop_free(s, X509_free); }
};
using CertStackPtr = std::unique_ptr<STACK_OF(X509), CertStackFree>;

// A memory BIO reading bytes that outlive it.
inline BioPtr ReadingBio(const void* data, std::size_t size) {
    // The BIO reads data in place, without a copy. The result is null when OpenSSL cannot allocate
    // it, so callers test it before use.
    return BioPtr(BIO_new_mem_buf(data, static_cast<int>(size)));
}

} // namespace tessarel::evidence
