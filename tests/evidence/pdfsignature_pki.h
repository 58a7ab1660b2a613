// The test PKI of the PDF signature's suites: a CA made with `openssl req`, RSA and EC P-256
// signers under it, a signer under another CA, and a local RFC 3161 authority
// (`openssl ts -reply`); and poppler's pdfsig, read by its words.
#pragma once

#include "bytes.h"
#include "process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarel::test {

template <auto Free> struct OpensslFree {
    template <typename T> void operator()(T* p) const { Free(p); }
};
template <typename T, auto Free> using OpensslPtr = std::unique_ptr<T, OpensslFree<Free>>;
using KeyPtr = OpensslPtr<EVP_PKEY, EVP_PKEY_free>;
using CertPtr = OpensslPtr<X509, X509_free>;
struct CertStackFree {
    void operator()(STACK_OF(X509) * certs) const { sk_X509_pop_free(certs, X509_free); }
};
using CertStackPtr = std::unique_ptr<STACK_OF(X509), CertStackFree>;

// argv[0] a path; in cwd when given.
inline RunResult Program(std::vector<std::string> argv, const std::string& cwd = std::string()) {
    Command c;
    c.argv = std::move(argv);
    c.cwd = cwd;
    return Run(c);
}

inline RunResult Openssl(const std::string& cwd, std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/openssl");
    return Program(std::move(args), cwd);
}

// A CA, two signers under it (RSA 2048, EC P-256), a signer under another CA, and a
// time-stamping authority, made once for the suite.
class Pki {
public:
    Pki() {
        const std::string& d = m_folder.path();
        WriteBytes(
            m_folder.file("signer.ext"),
            "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n");
        WriteBytes(m_folder.file("tsa.ext"),
                   "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=critical,timeStamping\n");
        MakeCa("ca", "Tessarel Test CA");
        MakeCa("otherca", "Another Test CA");
        MakeLeaf("rsa", "ca", {"-newkey", "rsa:2048"}, "signer.ext");
        MakeLeaf("ec", "ca", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"},
                 "signer.ext");
        MakeLeaf("stranger", "otherca", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"},
                 "signer.ext");
        MakeLeaf("tsa", "ca", {"-newkey", "rsa:2048"}, "tsa.ext");
        WriteBytes(m_folder.file("tsaserial"), "01\n");
        WriteBytes(m_folder.file("ts.cnf"),
                   "[ tsa ]\ndefault_tsa = tsa1\n[ tsa1 ]\n"
                   "serial = " +
                       d +
                       "/tsaserial\n"
                       "crypto_device = builtin\n"
                       "signer_cert = " +
                       d +
                       "/tsa.pem\n"
                       "signer_key = " +
                       d +
                       "/tsa.key\n"
                       "certs = " +
                       d +
                       "/ca.pem\n"
                       "signer_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha256\n"
                       "accuracy = secs:1\nordering = no\ntsa_name = no\n"
                       "ess_cert_id_chain = no\ness_cert_id_alg = sha256\n");
    }

    std::string file(const std::string& name) const { return m_folder.file(name); }

    KeyPtr key(const std::string& name) const {
        std::string pem = ReadBytes(file(name + ".key"));
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        KeyPtr k(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        return k;
    }
    CertPtr cert(const std::string& name) const {
        std::string pem = ReadBytes(file(name + ".pem"));
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        CertPtr c(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        return c;
    }
    // The chain handed to SignPdf: the CA's certificate.
    CertStackPtr chain(const std::string& ca = "ca") const {
        CertStackPtr s(sk_X509_new_null());
        sk_X509_push(s.get(), cert(ca).release());
        return s;
    }

    // An RFC 3161 token over data from the local authority, the way a TSA client asks for
    // one (SHA-256 imprint, the authority's certificate in the token). extraCerts adds that
    // many more copies of the CA's certificate to the token, for a large one.
    std::string timeStamp(std::string_view data, int extraCerts = 0) const {
        TempFolder t("tsa");
        WriteBytes(t.file("data.bin"), data);
        RunResult q = Openssl(
            t.path(), {"ts", "-query", "-data", "data.bin", "-sha256", "-cert", "-out", "q.tsq"});
        EXPECT_TRUE(q.exitedZero()) << q.err;
        std::vector<std::string> reply = {"ts",           "-reply",     "-config",
                                          file("ts.cnf"), "-queryfile", "q.tsq",
                                          "-token_out",   "-out",       "token.der"};
        if (extraCerts > 0) {
            std::string pem = ReadBytes(file("ca.pem"));
            std::string many;
            for (int i = 0; i < extraCerts; ++i)
                many += pem;
            WriteBytes(t.file("chain.pem"), many);
            reply.push_back("-chain");
            reply.push_back(t.file("chain.pem"));
        }
        RunResult r = Openssl(t.path(), reply);
        EXPECT_TRUE(r.exitedZero()) << r.err;
        return ReadBytes(t.file("token.der"));
    }

private:
    void MakeCa(const std::string& name, const std::string& cn) {
        RunResult r = Openssl(m_folder.path(),
                              {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                               name + ".key", "-out", name + ".pem", "-days", "3650", "-subj",
                               "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE",
                               "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        ASSERT_TRUE(r.exitedZero()) << r.err;
    }
    void MakeLeaf(const std::string& name, const std::string& ca, std::vector<std::string> keyArgs,
                  const std::string& ext) {
        std::vector<std::string> req = {"req"};
        req.insert(req.end(), keyArgs.begin(), keyArgs.end());
        for (const char* a : {"-nodes", "-keyout"})
            req.push_back(a);
        req.push_back(name + ".key");
        for (const std::string& a :
             {std::string("-out"), name + ".csr", std::string("-subj"), "/CN=" + name})
            req.push_back(a);
        RunResult r = Openssl(m_folder.path(), req);
        ASSERT_TRUE(r.exitedZero()) << r.err;
        r = Openssl(m_folder.path(),
                    {"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey",
                     ca + ".key", "-set_serial", std::to_string(++m_serial), "-days", "365",
                     "-extfile", ext, "-out", name + ".pem"});
        ASSERT_TRUE(r.exitedZero()) << r.err;
    }

    TempFolder m_folder{"pki"};
    int m_serial = 1;
};

// pdfsig's report of the file, with its own NSS database folder.
inline std::string Pdfsig(const std::string& pdf) {
    TempFolder t("pdfsig");
    WriteBytes(t.file("signed.pdf"), pdf);
    Command c;
    c.argv = {"/usr/bin/pdfsig", t.file("signed.pdf")};
    c.env = {"HOME=" + t.path()};
    c.errors = test::ErrorOutput::Merged;
    // It exits 0 on a digest mismatch too: its words are what count.
    return Run(c).out;
}

} // namespace tessarel::test
