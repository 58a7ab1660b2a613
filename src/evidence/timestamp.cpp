/*
 * Obtains a time-stamp token in one HTTP round trip. RequestTimestamp builds a request around the
 * digest of the data and a random nonce, posts its DER, parses the reply and returns just the
 * token's DER. The request object is kept until the reply has been checked, because the reply's
 * nonce and imprint are compared with it. Calls share no state here, and a failed step throws
 * EvidenceError, with OpenSSL's or libcurl's own text added where the code has it.
 */
#include "timestamp.h"

#include "bag.h"
#include "digest.h"
#include "opensslhandles.h"
#include "signing.h"

#include <curl/curl.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <memory>

namespace tessarel::evidence {
namespace {

struct CurlFree {
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};
struct HeaderFree {
    void operator()(curl_slist* s) const noexcept { curl_slist_free_all(s); }
};

// A reply of an authority is a few kilobytes; this bounds a server that sends without end.
constexpr std::size_t kMaxReply = 1024 * 1024;

// libcurl's write callback, where user is Post's reply string. Returning fewer bytes than were
// offered makes libcurl abort the transfer, so a chunk that would pass the limit is not stored at
// all: with 1,048,000 bytes held, 600 more would make 1,048,600, above 1,048,576, and
// curl_easy_perform fails.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<std::string*>(user);
    if (reply->size() + size * count > kMaxReply)
        return 0;
    reply->append(data, size * count);
    return size * count;
}

std::string Der(TS_REQ* req) {
    unsigned char* der = nullptr;
    // With der null on entry, i2d_TS_REQ allocates the buffer itself, so it has to be released
    // with OPENSSL_free after the copy.
    const int size = i2d_TS_REQ(req, &der);
    if (size <= 0)
        throw EvidenceError("cannot encode the time-stamp request: " + OpensslError());
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

TsReqPtr MakeRequest(std::string_view data) {
    TsReqPtr req(TS_REQ_new());
    TsMsgPtr imprint(TS_MSG_IMPRINT_new());
    X509_ALGOR* algorithm = X509_ALGOR_new();
    const std::string digest = Sha256(data);
    BignumPtr random(BN_new());
    AsnIntPtr nonce;
    // The chain stops at the first failure, so no call gets a null object from the allocations
    // above. The imprint and the request store their own copies of what is set on them, which is
    // why algorithm is freed below on success and failure alike.
    bool ok = req && imprint && algorithm && random && TS_REQ_set_version(req.get(), 1) == 1 &&
              X509_ALGOR_set0(algorithm, OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) == 1 &&
              TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm) == 1 &&
              TS_MSG_IMPRINT_set_msg(
                  imprint.get(), reinterpret_cast<unsigned char*>(const_cast<char*>(digest.data())),
                  static_cast<int>(digest.size())) == 1 &&
              TS_REQ_set_msg_imprint(req.get(), imprint.get()) == 1 &&
              BN_rand(random.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1;
    X509_ALGOR_free(algorithm);
    if (ok) {
        // The 64 random bits tie the reply to this request: an earlier reply for the same data
        // carries another nonce and is refused.
        nonce.reset(BN_to_ASN1_INTEGER(random.get(), nullptr));
        ok = nonce && TS_REQ_set_nonce(req.get(), nonce.get()) == 1 &&
             TS_REQ_set_cert_req(req.get(), 1) == 1;
    }
    if (!ok)
        throw EvidenceError("cannot make the time-stamp request: " + OpensslError());
    return req;
}

std::string Post(const std::string& url, const std::string& body, long timeoutSeconds) {
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        throw EvidenceError("time-stamp: cannot start libcurl");
    std::unique_ptr<curl_slist, HeaderFree> headers(
        curl_slist_append(nullptr, "Content-Type: application/timestamp-query"));
    std::string reply;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only the web's schemes: a URL from a setting must not reach a file or another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Connecting gets at most 10 seconds of the total: 30 allows it 10, 5 allows it 5.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeoutSeconds < 10 ? timeoutSeconds : 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // libcurl keeps only the pointer, so body must outlive curl_easy_perform. The explicit size is
    // needed because DER is binary and may hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        throw EvidenceError("time-stamp authority " + url +
                            " not reached: " + (error[0] ? error : curl_easy_strerror(rc)));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // libcurl follows redirects only when told to, so a 302 ends here just as a 500 does.
    if (status != 200)
        throw EvidenceError("time-stamp authority " + url + " answered HTTP " +
                            std::to_string(status));
    return reply;
}

} // namespace

std::string RequestTimestamp(const std::string& url, std::string_view data, long timeoutSeconds) {
    TsReqPtr req = MakeRequest(data);
    const std::string reply = Post(url, Der(req.get()), timeoutSeconds);
    const auto* p = reinterpret_cast<const unsigned char*>(reply.data());
    TsRespPtr resp(d2i_TS_RESP(nullptr, &p, static_cast<long>(reply.size())));
    if (!resp)
        throw EvidenceError("time-stamp authority " + url +
                            ": the reply is not an RFC 3161 "
                            "response");
    // The request's own checks: granted, the version, this nonce and this imprint. Whether the
    // authority is trusted is for the check of the package, against its trust anchors.
    TsVerifyPtr ctx(TS_REQ_to_TS_VERIFY_CTX(req.get(), nullptr));
    if (!ctx || TS_RESP_verify_response(ctx.get(), resp.get()) != 1)
        throw EvidenceError("time-stamp authority " + url + ": reply refused: " + OpensslError());
    // The token still belongs to resp, so only its encoded copy is freed here.
    PKCS7* token = TS_RESP_get_token(resp.get());
    unsigned char* der = nullptr;
    const int size = token ? i2d_PKCS7(token, &der) : 0;
    if (size <= 0)
        throw EvidenceError("time-stamp authority " + url + ": no token in the reply");
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

} // namespace tessarel::evidence
