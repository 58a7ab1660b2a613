// tessarel export and tessarel verify, run as programs: packages signed by keys of a test CA made
// here, time-stamped by a local RFC 3161 authority (openssl ts behind HTTP), checked by verify
// and by the standard tools alone, and a table of alterations that verify must catch.
#include "process.h"
#include "row_name.h"
#include "temp_folder.h"

#include "bag.h"
#include "digest.h"
#include "signing.h"
#include "timestamp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Builds a small certificate authority with openssl, runs the export and verify commands against
// it, and checks their exit codes, messages and files. Pki makes the keys and starts the
// time-stamp servers; EvidencePackage holds one Pki and three ready packages for a whole suite,
// and each test works in a folder of its own, on copies where it changes something. The tests
// follow a package's life: export and outside checks, the handling of the key's password, packages
// that are whole but not trusted, and last a table of alterations. Verify's answers here are 0 for
// passed, 1 for altered, 2 for no package, 4 for a signer not trusted or missing, and 5 for a bad
// time-stamp.
extern char** environ;

using namespace tessarel::test;
namespace ev = tessarel::evidence;
namespace fs = std::filesystem;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;
constexpr char kP12Password[] = "p12 pass phrase";

// The callers name files relative to cwd, so the key and certificate names below stay short.
RunResult Openssl(const std::vector<std::string>& args, const std::string& cwd) {
    Command c;
    c.argv = {"/usr/bin/openssl"};
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    c.cwd = cwd;
    return Run(c);
}

RunResult Tool(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               int seconds = 120) {
    Command c;
    c.argv = {kTool};
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    // The password variable is removed first, so that one set in the developer's shell cannot
    // decide a test. The caller's entries come after it, which lets a test set the variable again.
    c.env = {"QT_LOGGING_RULES=qt.webenginecontext.info=false", "-TESSAREL_SIGN_PASSWORD"};
    c.env.insert(c.env.end(), env.begin(), env.end());
    c.limit = std::chrono::seconds(seconds);
    return Run(c);
}

// The keys and certificates of the suite, and its time-stamp authority.
class Pki {
public:
    // The order matters: a CA must exist before it signs a leaf, tsa.ext before the certificate
    // that uses it, and the rsa key and certificate before the PKCS#12 file is made from them.
    Pki() {
        const std::string& d = m_folder.path();
        // A time-stamping certificate needs this extended key usage, marked critical; openssl
        // refuses to issue or accept tokens with a certificate that lacks it.
        WriteFile("tsa.ext", "basicConstraints=CA:FALSE\n"
                             "extendedKeyUsage=critical,timeStamping\n"
                             "keyUsage=critical,digitalSignature\n");
        Ca("ca", "Evidence Test CA");
        Ca("other-ca", "Another CA");
        Leaf("rsa", "ca", {"-newkey", "rsa:2048"}, "");
        Leaf("ec", "ca", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"}, "");
        Leaf("outsider", "other-ca", {"-newkey", "rsa:2048"}, "");
        Leaf("tsa", "ca", {"-newkey", "rsa:2048"}, d + "/tsa.ext");
        // The same key and certificate as rsa-signer.pem, but behind a password. Tests that use
        // either expect the same signer name.
        Check(
            Openssl({"pkcs12", "-export", "-in", "rsa.pem", "-inkey", "rsa.key", "-certfile",
                     "ca.pem", "-out", "rsa.p12", "-passout", std::string("pass:") + kP12Password},
                    d));
    }

    std::string file(const std::string& name) const { return m_folder.file(name); }
    // key and certificate in one PEM file, as --sign takes it
    std::string signer(const std::string& name) const { return file(name + "-signer.pem"); }

    // Starts an authority answering in mode; returns its URL.
    std::string StartTsa(const std::string& mode) {
        // Each mode has a folder of its own, so that servers running side by side do not share
        // files.
        const std::string folder = file("tsa-" + mode);
        fs::create_directory(folder);
        // The server is kept in m_tsas and so lives as long as this object, not just for the test
        // that started it.
        m_tsas.push_back(std::make_unique<BackgroundProcess>(
            std::vector<std::string>{"/usr/bin/python3", kSource + "/tests/tool/tsa_server.py",
                                     "--folder", folder, "--key", file("tsa.key"), "--cert",
                                     file("tsa.pem"), "--ca", file("ca.pem"), "--mode", mode},
            folder + "/stderr"));
        const auto line = m_tsas.back()->readLine(std::chrono::seconds(20));
        EXPECT_TRUE(line && line->rfind("PORT ", 0) == 0)
            << "the time-stamp authority did not start";
        return line ? "http://127.0.0.1:" + line->substr(5) + "/" : "http://127.0.0.1:1/";
    }

private:
    void WriteFile(const std::string& name, const std::string& text) {
        ev::WriteFileBytes(file(name), text);
    }
    // ASSERT_EQ returns from Check alone: the failure is recorded, but the caller goes on to its
    // next command.
    static void Check(const RunResult& r) { ASSERT_EQ(r.exitCode, 0) << r.how() << "\n" << r.err; }
    // A self-signed certificate; -nodes leaves the key unencrypted, so Leaf can sign with it
    // without a prompt.
    void Ca(const std::string& name, const std::string& cn) {
        Check(Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key",
                       "-out", name + ".pem", "-subj", "/CN=" + cn, "-days", "30"},
                      m_folder.path()));
    }
    // Works in two steps, a request with a new key and then a certificate signed by the named CA.
    // keyArgs chooses the kind of key, and an empty ext leaves the extension file out.
    void Leaf(const std::string& name, const std::string& ca, std::vector<std::string> keyArgs,
              const std::string& ext) {
        std::vector<std::string> req = {"req"};
        req.insert(req.end(), keyArgs.begin(), keyArgs.end());
        req.insert(req.end(), {"-nodes", "-keyout", name + ".key", "-out", name + ".csr", "-subj",
                               "/CN=" + name + " signer"});
        Check(Openssl(req, m_folder.path()));
        // The serial is counted up before use, so the first leaf gets 101 and the next 102. Issuer
        // and serial together identify a certificate in a signature, so two leaves of one CA must
        // not share a number.
        std::vector<std::string> sign = {
            "x509",      "-req",        "-in",       name + ".csr", "-CA",
            ca + ".pem", "-CAkey",      ca + ".key", "-set_serial", std::to_string(++m_serial),
            "-out",      name + ".pem", "-days",     "10"};
        if (!ext.empty())
            sign.insert(sign.end(), {"-extfile", ext});
        Check(Openssl(sign, m_folder.path()));
        // The signer file joins the key, its certificate and the CA's certificate, in that order.
        WriteFile(name + "-signer.pem", ev::ReadFileBytes(file(name + ".key")) +
                                            ev::ReadFileBytes(file(name + ".pem")) +
                                            ev::ReadFileBytes(file(ca + ".pem")));
    }

    // Declared before m_tsas and therefore destroyed after it, so the folder outlives the objects
    // of the servers that work in it.
    TempFolder m_folder{"tessarel-pki"};
    int m_serial = 100;
    std::vector<std::unique_ptr<BackgroundProcess>> m_tsas;
};

// The report PDF of the suite's package signed by the EC key: for the alterations.
std::string& OtherSignersPdf() {
    static std::string path;
    return path;
}

// The suites derived from this class share its static members, but each runs SetUpTestSuite and
// TearDownTestSuite again, one suite after the other. Every suite therefore has its own keys,
// authority and packages, and nothing may be carried from one to the next.
class EvidencePackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pki = new Pki;
        s_tsa = s_pki->StartTsa("good");
        s_bags = new TempFolder("tessarel-bags");
        // The package most alterations start from: signed, time-stamped and passing every check of
        // verify against ca.pem.
        const RunResult r = Tool({"export", Sample(), "-o", s_bags->file("stamped"), "--sign",
                                  s_pki->signer("rsa"), "--tsa", s_tsa, "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const RunResult u = Tool({"export", Sample(), "-o", s_bags->file("unsigned"), "--quiet"});
        ASSERT_EQ(u.exitCode, 0) << u.err;
        // The same incident signed by another key of the same authority.
        const RunResult e = Tool({"export", Sample(), "-o", s_bags->file("ec"), "--sign",
                                  s_pki->signer("ec"), "--quiet"});
        ASSERT_EQ(e.exitCode, 0) << e.err;
        OtherSignersPdf() = s_bags->file("ec") + "/data/report.pdf";
    }
    static void TearDownTestSuite() {
        delete s_bags;
        delete s_pki;
        s_bags = nullptr;
        s_pki = nullptr;
    }

    static std::string Sample() { return kSource + "/samples/incident.json"; }

    // A copy of one of the suite's packages, to alter.
    std::string CopyOf(const std::string& bag) {
        // The copy keeps the package's name inside m_work. One test can copy a given package just
        // once, since fs::copy throws when it meets files that are already there.
        const std::string copy = m_work.file(bag);
        fs::copy(s_bags->file(bag), copy, fs::copy_options::recursive);
        return copy;
    }

    // trust names a certificate of the suite's PKI, so a test can check the same package against
    // either CA.
    static RunResult Verify(const std::string& bag, const std::string& trust = "ca.pem") {
        return Tool({"verify", bag, "--trust", s_pki->file(trust)}, {}, 60);
    }

    static inline Pki* s_pki = nullptr;
    static inline TempFolder* s_bags = nullptr;
    static inline std::string s_tsa;
    // An ordinary member, so each test gets a new empty folder; several tests rely on that when
    // they check that nothing is left in it.
    TempFolder m_work{"tessarel-evidence"};
};

// --- export, then every check passes ------------------------------------------------------

struct SignerRow {
    const char* name;
    const char* key; // a signer file of the suite's PKI, or the PKCS#12 file
    bool stamped;
};

// Takes the value through WithParamInterface because the fixture, already a Test, brings the
// shared packages with it.
class Signed : public EvidencePackage, public ::testing::WithParamInterface<SignerRow> {};

TEST_P(Signed, ExportThenVerifyPassesAndStandardToolsAgree) {
    const SignerRow& row = GetParam();
    // The PKCS#12 file is passed as it is; the other names stand for their PEM signer files, so
    // "ec" becomes ec-signer.pem.
    const std::string key =
        std::string(row.key) == "rsa.p12" ? s_pki->file("rsa.p12") : s_pki->signer(row.key);
    const std::string bag = m_work.file("case");
    // OUT is given with a trailing slash here, yet for a single incident the package is expected
    // in that very folder, not one below it.
    std::vector<std::string> args = {"export", Sample(), "-o", bag + "/", "--sign", key};
    if (row.stamped)
        args.insert(args.end(), {"--tsa", s_tsa});
    // The password is set for all rows, though just the PKCS#12 key is locked with one.
    const RunResult r = Tool(args, {std::string("TESSAREL_SIGN_PASSWORD=") + kP12Password});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("wrote the evidence package"), std::string::npos) << r.err;

    const RunResult v = Verify(bag);
    EXPECT_EQ(v.exitCode, 0) << v.err;
    if (row.stamped)
        EXPECT_NE(v.err.find("ok: time-stamp: verifies over the signature"), std::string::npos)
            << v.err;
    // The frame is the host's file, byte for byte.
    EXPECT_EQ(ev::ReadFileBytes(bag + "/data/frame.jpg"),
              ev::ReadFileBytes(kSource + "/samples/frame.jpg"));
    EXPECT_EQ(ev::ReadFileBytes(bag + "/data/logo.png"),
              ev::ReadFileBytes(kSource + "/samples/logo.png"));
    EXPECT_EQ(ev::ReadFileBytes(bag + "/data/incident.json"), ev::ReadFileBytes(Sample()));
    // The page refers to the files beside it.
    const std::string page = ev::ReadFileBytes(bag + "/data/report.htm");
    EXPECT_NE(page.find("src=\"frame.jpg\""), std::string::npos);
    EXPECT_NE(page.find("src=\"logo.png\""), std::string::npos);
    const std::string receipt = ev::ReadFileBytes(bag + "/data/receipt.txt");
    EXPECT_NE(receipt.find("TOTAL                 14.81\n"), std::string::npos) << receipt;
    // The receipt's lines must end in a bare LF, as the search above for a total followed by "\n"
    // also expects.
    EXPECT_EQ(receipt.find('\r'), std::string::npos);
    const std::string info = ev::ReadFileBytes(bag + "/bag-info.txt");
    EXPECT_NE(info.find("External-Identifier: T-0412-2-118734\n"), std::string::npos) << info;

    // The standard tools alone.
    Command sums;
    // The manifest lists paths relative to the package, so the command runs inside it. --strict
    // makes a badly formed line fail too, instead of drawing just a warning.
    sums.argv = {"/usr/bin/sha256sum", "-c", "--strict", "manifest-sha256.txt"};
    sums.cwd = bag;
    const RunResult s = tessarel::test::Run(sums);
    EXPECT_EQ(s.exitCode, 0) << s.out << s.err;
    // Same command object, so the working folder stays the package. This second list covers the
    // tag files, among them the manifest checked before.
    sums.argv = {"/usr/bin/sha256sum", "-c", "--strict", "tagmanifest-sha256.txt"};
    EXPECT_EQ(tessarel::test::Run(sums).exitCode, 0);
    // The signature is detached, so the signed file is given with -content, and -binary keeps
    // openssl from changing its line ends before hashing. One signature covers the package by way
    // of the lists: it signs the tag manifest, which holds the digest of the payload manifest,
    // which holds those of the data files.
    const RunResult cms = Openssl({"cms", "-verify", "-binary", "-inform", "DER", "-content",
                                   "tagmanifest-sha256.txt", "-in", "tagmanifest-sha256.txt.p7s",
                                   "-CAfile", s_pki->file("ca.pem"), "-out", "/dev/null"},
                                  bag);
    EXPECT_EQ(cms.exitCode, 0) << cms.err;
    EXPECT_NE(cms.err.find("Verification successful"), std::string::npos) << cms.err;

    // The report is signed inside as well: any PDF reader can check it without the bag.
    EXPECT_NE(v.err.find("ok: PDF signature: covers the whole file, by the package's signer"),
              std::string::npos)
        << v.err;
    Command pdfsig;
    // -nocert leaves out the check of the certificate, since pdfsig does not know the test CA; the
    // signature itself is still verified.
    pdfsig.argv = {"/usr/bin/pdfsig", "-nocert", bag + "/data/report.pdf"};
    const RunResult p = tessarel::test::Run(pdfsig);
    EXPECT_EQ(p.exitCode, 0) << p.out << p.err;
    EXPECT_NE(p.out.find("Signature Validation: Signature is Valid."), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("Total document signed"), std::string::npos) << p.out;
    // The PKCS#12 row expects "rsa signer" as well, because that file was made from the rsa key.
    // Wrapping one side in std::string makes the comparison one of text, not of pointers.
    EXPECT_NE(
        p.out.find("CN=" + std::string(row.key == std::string("ec") ? "ec" : "rsa") + " signer"),
        std::string::npos)
        << p.out;
}

INSTANTIATE_TEST_SUITE_P(Keys, Signed,
                         ::testing::Values(SignerRow{"rsa_pem", "rsa", false},
                                           SignerRow{"ec_p256_pem", "ec", false},
                                           SignerRow{"rsa_pkcs12", "rsa.p12", false},
                                           SignerRow{"rsa_time_stamped", "rsa", true},
                                           SignerRow{"ec_time_stamped", "ec", true}),
                         RowName());

TEST_F(EvidencePackage, SeveralIncidentsGetAFolderEachFromOneCall) {
    for (const char* name : {"north.json", "south.json"})
        fs::copy_file(Sample(), m_work.file(name));
    // The template and pictures are copied next to the two incidents, so that names given relative
    // to the incident's folder still lead somewhere.
    for (const char* name : {"frame.jpg", "logo.png", "template.htm"})
        fs::copy_file(kSource + "/samples/" + name, m_work.file(name));
    const RunResult r = Tool({"export", m_work.file("north.json"), m_work.file("south.json"), "-o",
                              m_work.file("case/"), "--sign", s_pki->signer("ec"), "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each package is named after its incident file without the extension: north.json goes to
    // case/north.
    for (const char* name : {"north", "south"}) {
        const RunResult v = Verify(m_work.file(std::string("case/") + name));
        EXPECT_EQ(v.exitCode, 0) << name << ":\n" << v.err;
    }
}

TEST_F(EvidencePackage, AFolderThatHoldsAnythingIsRefusedAndLeftAsItWas) {
    const std::string bag = m_work.file("case");
    fs::create_directory(bag);
    ev::WriteFileBytes(bag + "/notes.txt", "mine");
    const RunResult r = Tool({"export", Sample(), "-o", bag + "/", "--quiet"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("never merged"), std::string::npos) << r.err;
    std::vector<std::string> names;
    // Lists the parent folder, not the package, as a half-written package would stand beside the
    // target.
    for (const auto& e : fs::directory_iterator(m_work.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"case"}) << "no temporary sibling is left";
    EXPECT_EQ(ev::ReadFileBytes(bag + "/notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(bag + "/bagit.txt"));
}

// --- the key's password ----------------------------------------------------------------------

TEST_F(EvidencePackage, APkcs12KeyNeedsItsPasswordAndAWrongOneWritesNothing) {
    const std::string bag = m_work.file("case");
    RunResult r = Tool({"export", Sample(), "-o", bag, "--sign", s_pki->file("rsa.p12")},
                       {"TESSAREL_SIGN_PASSWORD=wrong"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("wrong password"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("wrong\n"), std::string::npos);
    // No terminal and no variable: said at once, not waited for.
    r = Tool({"export", Sample(), "-o", bag, "--sign", s_pki->file("rsa.p12")});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("TESSAREL_SIGN_PASSWORD"), std::string::npos) << r.err;
    // Checked once for both attempts: neither may have created the folder.
    EXPECT_FALSE(fs::exists(bag));
}

// The processes below `pid`: each one's parent, from /proc.
std::vector<pid_t> Descendants(pid_t root, std::vector<pid_t>* grandchildren = nullptr) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // Skips entries whose name is not a plain number, such as "self".
            if (*end || pid <= 0)
                continue;
            std::string stat;
            try {
                stat = ev::ReadFileBytes("/proc/" + std::string(entry->d_name) + "/stat");
            } catch (const ev::EvidenceError&) {
                // The process may have ended between the listing and the read, which is no error
                // here.
                continue;
            }
            // The line reads "pid (name) state parent ...", and the name may itself hold spaces
            // and brackets. Searching for the last ')' copes with that: "42 (a) b) S 7" gives
            // state S and parent 7.
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            parents.emplace_back(static_cast<pid_t>(pid), parent);
        }
        ::closedir(proc);
    }
    std::vector<pid_t> found{root};
    // found is both result and queue, and it grows inside the loop, so it is walked by index.
    // Position 0 is root, whose matches are direct children; a match for a later position is a
    // grandchild or deeper. A process has one parent and so is added once.
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == found[i]) {
                found.push_back(pid);
                if (grandchildren && i > 0)
                    grandchildren->push_back(pid);
            }
    found.erase(found.begin());
    return found;
}

// Returns an empty text when the file cannot be opened, for instance because the process has gone,
// so the caller cannot tell that from an empty file.
std::string ProcFile(pid_t pid, const char* name) {
    // /proc's files report no size: read them to their end.
    std::string text;
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY);
    if (fd < 0)
        return text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// While the page of a signed export is still loading (its one image comes from a server that
// never answers), no process the tool started holds the key's password in its environment or
// its arguments, the tool's own environment no longer shows it, and core files are off.
TEST_F(EvidencePackage, TheKeysPasswordReachesNoChildProcessAndNoCoreFile) {
    // A socket that listens but is never accepted from: the system completes the connection, the
    // request gets no answer, and the page stays in loading. Close-on-exec keeps the tool from
    // inheriting it.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    // The port was left at zero for the system to choose, so it has to be read back before the
    // image's address can be written.
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size), 0);
    const std::string image = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/x.png";

    std::string page = ev::ReadFileBytes(kSource + "/samples/template.htm");
    const std::size_t body =
        page.rfind("</body>") != std::string::npos ? page.rfind("</body>") : page.rfind("</BODY>");
    ASSERT_NE(body, std::string::npos);
    // Placed just before the closing body tag, so that the rest of the template stays as it was.
    page.insert(body, "<img src=\"" + image + "\">");
    ev::WriteFileBytes(m_work.file("template.htm"), page);
    for (const char* name : {"frame.jpg", "logo.png", "incident.json"})
        fs::copy_file(kSource + "/samples/" + name, m_work.file(name));

    std::vector<std::string> env;
    // The environment is built by hand because the test starts the tool itself. An inherited
    // password entry is dropped, so the list holds just the one added below.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TESSAREL_SIGN_PASSWORD=", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("TESSAREL_SIGN_PASSWORD=") + kP12Password);
    env.push_back("TESSAREL_REMOTE_CONTENT=allow");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> args = {kTool,
                                     "export",
                                     m_work.file("incident.json"),
                                     "-o",
                                     m_work.file("case"),
                                     "--sign",
                                     s_pki->file("rsa.p12"),
                                     "--timeout",
                                     "60"};
    // These arrays point into the strings of args and env, so neither vector may change from here
    // on. They are filled before the fork to leave the child little to do but system calls.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Forked here instead of going through Tool, as the test needs the process id while the tool
    // is still running. The child's own process group lets one kill reach the tool and the
    // processes that stayed in its group.
    const pid_t tool = ::fork();
    if (tool == 0) {
        ::setpgid(0, 0);
        // Core files allowed as far as the hard limit lets: the tool must turn them off.
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        // Raising the soft limit to the hard one means that a 0 found later is not just the
        // setting the test itself was started with.
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ASSERT_GT(tool, 0);
    // A renderer: a process of the engine's zygote, not started by the tool itself.
    bool rendering = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 100 ms for up to 60 seconds until a process two levels below the tool appears.
    // If the tool could not be started at all, none appears and the check after the loop's
    // clean-up fails.
    while (!rendering && std::chrono::steady_clock::now() < end) {
        std::vector<pid_t> grandchildren;
        Descendants(tool, &grandchildren);
        rendering = !grandchildren.empty();
        if (!rendering)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // All facts are gathered while the tool is alive, and judged after it has been killed and
    // reaped. A failing assertion therefore leaves no process behind.
    std::string limits = ProcFile(tool, "limits");
    const std::vector<pid_t> children = Descendants(tool);
    std::vector<std::string> leaks;
    for (const pid_t pid : children) {
        // Entries in environ are separated by zero bytes. The one put in front gives the first
        // entry a separator too, so the search for a zero byte and the name finds it in any
        // position, but not as the tail of a longer name.
        const std::string environment = std::string(1, '\0') + ProcFile(pid, "environ");
        std::string cmdline = ProcFile(pid, "cmdline");
        if (environment.find(kP12Password) != std::string::npos ||
            cmdline.find(kP12Password) != std::string::npos ||
            environment.find(std::string(1, '\0') + "TESSAREL_SIGN_PASSWORD=") != std::string::npos)
            leaks.push_back(std::to_string(pid) + " " + cmdline.substr(0, 80));
    }
    const std::string own = ProcFile(tool, "environ");
    ::kill(-tool, SIGKILL);
    int status = 0;
    // Tries again when a signal interrupts the wait, so the killed tool does not stay as a zombie.
    while (::waitpid(tool, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(silent);
    ASSERT_TRUE(rendering) << "no renderer came up";
    // A grandchild implies a process between it and the tool, hence at least two.
    EXPECT_GE(children.size(), 2u);
    // front() is reached just when the check fails, and then the list is not empty.
    EXPECT_TRUE(leaks.empty()) << leaks.front();
    EXPECT_EQ(own.find(kP12Password), std::string::npos) << "the tool's own environment shows it";
    std::istringstream lines(limits);
    // Stays in place if the limits could not be read or lack the line, and then makes the final
    // comparison fail.
    std::string soft = "<none>";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Max core file size", 0) == 0) {
            // "Max core file size" is 18 characters long; the first field behind it is the soft
            // limit.
            std::istringstream fields(line.substr(18));
            fields >> soft;
        }
    EXPECT_EQ(soft, "0") << "core files stay on while the key is held";
}

// --- what verify says of packages it cannot trust --------------------------------------------

TEST_F(EvidencePackage, UnsignedIsIntactButNotTrusted) {
    const RunResult v = Verify(s_bags->file("unsigned"));
    // A package without a signature gives 4, not 1: its digests hold, but nobody vouches for it.
    EXPECT_EQ(v.exitCode, 4) << v.err;
    EXPECT_NE(v.err.find("ok: payload:"), std::string::npos) << v.err;
    EXPECT_NE(v.err.find("unsigned"), std::string::npos) << v.err;
}

TEST_F(EvidencePackage, ASignerOutsideTheTrustedCertificatesGivesFour) {
    const std::string bag = m_work.file("case");
    const RunResult r =
        Tool({"export", Sample(), "-o", bag, "--sign", s_pki->signer("outsider"), "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The same package is checked twice, and just the trusted certificate changes. This shows that
    // 4 comes from the choice of trust and not from the package.
    EXPECT_EQ(Verify(bag).exitCode, 4);
    EXPECT_EQ(Verify(bag, "other-ca.pem").exitCode, 0);
    // The suite's own package, checked against the other CA: neither its signer nor its
    // time-stamp authority is trusted there; the signer decides.
    EXPECT_EQ(Verify(s_bags->file("stamped"), "other-ca.pem").exitCode, 4);
}

TEST_F(EvidencePackage, ATimeStampTokenForOtherDataGivesFive) {
    const std::string bag = CopyOf("stamped");
    const ev::SigningKey key = ev::LoadSigningKey(s_pki->signer("rsa"), nullptr);
    // The token is real and comes from the suite's own authority, but it was issued over another
    // text. The tag manifest is then signed again with the right key, so digests, signature and
    // signer still hold and the token alone is out of place.
    const std::string token = ev::RequestTimestamp(s_tsa, "some other signature");
    ev::WriteFileBytes(
        bag + "/" + ev::kSignatureFile,
        ev::SignDetachedWithToken(ev::ReadFileBytes(bag + "/" + ev::kTagManifestFile), key, token));
    const RunResult v = Verify(bag);
    EXPECT_EQ(v.exitCode, 5) << v.err;
    EXPECT_NE(v.err.find("ok: signer: chains to"), std::string::npos) << v.err;
}

struct TsaRow {
    const char* name;
    const char* mode;
};

class RefusedTimestamp : public EvidencePackage, public ::testing::WithParamInterface<TsaRow> {};

// A reply that is not for this request is never kept: no package at all.
TEST_P(RefusedTimestamp, NoPackageIsWritten) {
    // Starts one more authority in the row's mode; it keeps running until the suite is torn down.
    const std::string url = s_pki->StartTsa(GetParam().mode);
    const std::string bag = m_work.file("case");
    const RunResult r = Tool(
        {"export", Sample(), "-o", bag, "--sign", s_pki->signer("rsa"), "--tsa", url, "--quiet"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("time-stamp authority"), std::string::npos) << r.err;
    // The whole work folder must be empty, which covers a temporary folder beside the target as
    // well as the target.
    EXPECT_TRUE(fs::is_empty(m_work.path())) << "nothing is left behind";
}

INSTANTIATE_TEST_SUITE_P(Authority, RefusedTimestamp,
                         ::testing::Values(TsaRow{"token_for_other_data", "other-data"},
                                           TsaRow{"not_a_reply", "garbage"},
                                           TsaRow{"http_500", "refuse"}),
                         RowName());

// The times with their zone, read as the window reads them, go into bag-info and the custody's
// first line; a package of them verifies.
TEST_F(EvidencePackage, TheIncidentsTimesInItsZoneGoIntoBagInfoAndTheComposedLine) {
    const std::string incident = m_work.file("berlin.json");
    // On this date Berlin's clocks go back from 03:00 to 02:00, so 02:30:07 happens twice. The UTC
    // time settles which is meant: 00:30:07Z is the first, at +02:00, while the second would be
    // 01:30:07Z at +01:00. The paths are given in full because the incident lies in the work
    // folder.
    ev::WriteFileBytes(incident, "{ \"template\": \"" + kSource +
                                     "/samples/template.htm\", \"image\": \"" + kSource +
                                     "/samples/frame.jpg\", \"site\": \"Riverside\", "
                                     "\"transaction\": \"T-1\", \"date\": \"2026-10-25\", "
                                     "\"frameTime\": \"02:30:07\", \"transactionTime\": "
                                     "\"02:29:52\", \"timeZone\": \"Europe/Berlin\", "
                                     "\"frameTimeUtc\": \"2026-10-25T00:30:07Z\", "
                                     "\"transactionTimeUtc\": \"2026-10-25T00:29:52Z\", "
                                     "\"receiptLines\": [\"TOTAL 1.00\"] }");
    const std::string bag = m_work.file("case");
    const RunResult r = Tool({"export", incident, "-o", bag, "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string info = ev::ReadFileBytes(bag + "/bag-info.txt");
    // The difference is till time minus camera time: 02:29:52 less 02:30:07 is -15 seconds.
    for (const char* line :
         {"Incident-Time-Zone: Europe/Berlin\n", "Frame-Time-UTC: 2026-10-25T00:30:07Z\n",
          "Frame-Time-Local: 2026-10-25T02:30:07+02:00\n",
          "Transaction-Time-UTC: 2026-10-25T00:29:52Z\n", "Frame-Time-Reading: repeated-hour\n",
          "Till-Minus-Camera-Seconds: -15\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    const std::string custody = ev::ReadFileBytes(bag + "/data/custody.jsonl");
    // Just the text up to the first newline is searched, so the entries must be in the first line
    // and not merely somewhere in the file.
    const std::string first = custody.substr(0, custody.find('\n'));
    EXPECT_NE(first.find("\"action\":\"composed\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"incident-time-zone\":\"Europe/Berlin\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"frame-time-utc\":\"2026-10-25T00:30:07Z\""), std::string::npos)
        << first;
    EXPECT_NE(first.find("\"till-minus-camera-seconds\":\"-15\""), std::string::npos) << first;
    EXPECT_EQ(Verify(bag).exitCode, 4) << "intact, unsigned";
}

TEST_F(EvidencePackage, WhatIsNotAPackageGivesTwo) {
    EXPECT_EQ(Tool({"verify"}).exitCode, 2);
    EXPECT_EQ(Tool({"verify", m_work.path()}).exitCode, 2);
    EXPECT_EQ(Tool({"verify", m_work.file("missing")}).exitCode, 2);
    // A time-stamp is made over the signature, so asking for one without --sign is refused as a
    // wrong command line.
    EXPECT_EQ(Tool({"export", Sample(), "-o", m_work.file("c"), "--tsa", s_tsa}).exitCode, 2);
}

// --- alterations ------------------------------------------------------------------------------

struct Alteration {
    std::string name;
    std::string bag; // which of the suite's packages is altered
    // Gets the path of a private copy and changes it in place; it runs after that copy has been
    // verified once.
    std::function<void(const std::string& bag)> alter;
    // The default lets most rows leave it out; VerifyExitsOne then checks just the general words.
    std::string said = ""; // a line verify must print besides, when it is not only ALTERED
};

void FlipByte(const std::string& path, double where) {
    std::string bytes = ev::ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty());
    // where runs from 0 for the first byte to 1 for the last: in a file of 101 bytes, 0.5 picks
    // byte 50. Taking one off the size keeps 1 inside the file, and needs the file not to be
    // empty.
    const std::size_t at = static_cast<std::size_t>(static_cast<double>(bytes.size() - 1) * where);
    // Flipping one bit changes the byte whatever it was and leaves the file's length alone, so a
    // check of sizes would not notice it.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    ev::WriteFileBytes(path, bytes);
}

// Writes the manifests and bag-info again over what is there now, as someone covering an edit
// would: only the signature (or the custody chain) can tell then.
void RedoManifests(const std::string& bag) {
    ev::BagInfo info = ev::ParseBagInfo(ev::ReadFileBytes(bag + "/bag-info.txt"));
    // Payload-Oxum records the payload's size and number of files. The old line is taken out
    // because an edit may have changed both, and a stale one would give the edit away by itself.
    std::erase_if(info, [](const auto& line) { return line.first == "Payload-Oxum"; });
    ev::WriteBagFiles(bag, info);
}

void EditCustody(const std::string& bag) {
    std::string text = ev::ReadFileBytes(bag + "/data/custody.jsonl");
    const std::size_t at = text.find("\"action\":\"exported\"");
    ASSERT_NE(at, std::string::npos);
    // Both texts are 19 characters long, so the file keeps its size and the line stays well-formed
    // JSON.
    text.replace(at, 19, "\"action\":\"imported\"");
    ev::WriteFileBytes(bag + "/data/custody.jsonl", text);
}

void EditBagInfo(const std::string& bag) {
    std::string text = ev::ReadFileBytes(bag + "/bag-info.txt");
    const std::size_t at = text.find("T-0412-2-118734");
    ASSERT_NE(at, std::string::npos);
    // Swaps 15 characters for 15, so the length of the file does not change.
    text.replace(at, 15, "T-0412-2-999999");
    ev::WriteFileBytes(bag + "/bag-info.txt", text);
}

// Called while the parameterised tests are being set up, so it just describes the changes; no
// package exists yet, and the functions get their path later. Rows whose manifests are redone
// leave the digests in order, so another check has to notice the change.
std::vector<Alteration> Alterations() {
    std::vector<Alteration> rows;
    for (const char* file : {"custody.jsonl", "frame.jpg", "incident.json", "logo.png",
                             "receipt.txt", "report.htm", "report.pdf"}) {
        for (const auto& [where, label] : std::vector<std::pair<double, const char*>>{
                 {0, "first"}, {0.5, "middle"}, {1, "last"}}) {
            // Test names cannot hold a dot, so frame.jpg gives flipped_frame_jpg_first and so on.
            std::string stem = file;
            stem.replace(stem.find('.'), 1, "_");
            rows.push_back({"flipped_" + stem + "_" + label, "stamped",
                            [file = std::string(file), where = where](const std::string& bag) {
                                FlipByte(bag + "/data/" + file, where);
                            }});
        }
    }
    const auto move = [](const char* from, const char* to) {
        // Holding bare pointers is enough here, as the callers pass string literals, which last as
        // long as the program.
        return [from, to](const std::string& bag) { fs::rename(bag + "/" + from, bag + "/" + to); };
    };
    rows.push_back({"removed_frame", "stamped",
                    [](const std::string& bag) { fs::remove(bag + "/data/frame.jpg"); }});
    rows.push_back({"removed_manifest", "stamped",
                    [](const std::string& bag) { fs::remove(bag + "/manifest-sha256.txt"); }});
    rows.push_back({"removed_bag_info", "stamped",
                    [](const std::string& bag) { fs::remove(bag + "/bag-info.txt"); }});
    rows.push_back({"added_payload_file", "stamped", [](const std::string& bag) {
                        ev::WriteFileBytes(bag + "/data/notes.txt", "planted");
                    }});
    rows.push_back({"added_payload_subfolder_file", "stamped", [](const std::string& bag) {
                        fs::create_directory(bag + "/data/more");
                        // It has the name of a listed file but lies in another folder, so
                        // comparing bare file names would miss it.
                        ev::WriteFileBytes(bag + "/data/more/frame.jpg", "planted");
                    }});
    rows.push_back({"added_tag_file", "stamped", [](const std::string& bag) {
                        // A known BagIt tag file, but not one the package was written with.
                        ev::WriteFileBytes(bag + "/fetch.txt", "http://example.org/x 1 data/x\n");
                    }});
    rows.push_back({"renamed_frame", "stamped", move("data/frame.jpg", "data/frame.jpeg")});
    rows.push_back({"renamed_report", "stamped", move("data/report.pdf", "data/Report.pdf")});
    rows.push_back({"custody_line_edited", "stamped", EditCustody});
    rows.push_back({"custody_line_edited_manifests_redone", "stamped", [](const std::string& bag) {
                        EditCustody(bag);
                        RedoManifests(bag);
                    }});
    // Unsigned: nothing but the chain itself can tell.
    rows.push_back(
        {"custody_line_edited_manifests_redone_unsigned", "unsigned", [](const std::string& bag) {
             EditCustody(bag);
             RedoManifests(bag);
         }});
    rows.push_back(
        {"custody_line_dropped_manifests_redone_unsigned", "unsigned", [](const std::string& bag) {
             std::string text = ev::ReadFileBytes(bag + "/data/custody.jsonl");
             // Removes everything up to and including the first newline, which is the line that
             // records the composing.
             text.erase(0, text.find('\n') + 1);
             ev::WriteFileBytes(bag + "/data/custody.jsonl", text);
             RedoManifests(bag);
         }});
    rows.push_back({"update_appended_to_pdf", "stamped", [](const std::string& bag) {
                        std::string pdf = ev::ReadFileBytes(bag + "/data/report.pdf");
                        // Appended behind the signed bytes, which stay as they were. The PDF's own
                        // signature can therefore still match its range, while the file's digest
                        // no longer matches the manifest.
                        pdf += "\n1 0 obj\n<< /Title (changed) >>\nendobj\n%%EOF\n";
                        ev::WriteFileBytes(bag + "/data/report.pdf", pdf);
                    }});
    rows.push_back({"update_appended_to_pdf_manifests_redone", "stamped",
                    [](const std::string& bag) {
                        std::string pdf = ev::ReadFileBytes(bag + "/data/report.pdf");
                        // With the digests redone, verify must also say that the PDF signature no
                        // longer covers the whole file, not just that the package's signature
                        // fails.
                        pdf += "\n1 0 obj\n<< /Title (changed) >>\nendobj\n%%EOF\n";
                        ev::WriteFileBytes(bag + "/data/report.pdf", pdf);
                        RedoManifests(bag);
                    },
                    "FAILED: PDF signature: "});
    rows.push_back({"pdf_signed_by_another_key_manifests_redone", "stamped",
                    [](const std::string& bag) {
                        // This PDF is properly signed in itself, by the ec key, so just a
                        // comparison with the package's signer can tell the two apart.
                        fs::copy_file(OtherSignersPdf(), bag + "/data/report.pdf",
                                      fs::copy_options::overwrite_existing);
                        RedoManifests(bag);
                    },
                    "FAILED: PDF signature: signed by another certificate than the package"});
    rows.push_back({"bag_info_edited", "stamped", EditBagInfo});
    rows.push_back({"bag_info_edited_manifests_redone", "stamped", [](const std::string& bag) {
                        EditBagInfo(bag);
                        RedoManifests(bag);
                    }});
    // Unsigned: only the report PDF's own title can tell whom the package was of.
    rows.push_back({"bag_info_identifier_edited_manifests_redone_unsigned", "unsigned",
                    [](const std::string& bag) {
                        EditBagInfo(bag);
                        RedoManifests(bag);
                    },
                    "FAILED: PDF metadata: the title "});
    rows.push_back({"bag_info_site_edited_manifests_redone_unsigned", "unsigned",
                    [](const std::string& bag) {
                        std::string text = ev::ReadFileBytes(bag + "/bag-info.txt");
                        const std::size_t at = text.find("Riverside Market #0412");
                        ASSERT_NE(at, std::string::npos);
                        // Replaces the nine letters of "Riverside" with nine others, and the rest
                        // of the name stays. Hence the message looked for below ends in "Hillcrest
                        // Market #0412".
                        text.replace(at, 9, "Hillcrest");
                        ev::WriteFileBytes(bag + "/bag-info.txt", text);
                        RedoManifests(bag);
                    },
                    "does not name bag-info's Source-Organization Hillcrest Market #0412"});
    rows.push_back({"frame_replaced_manifests_redone", "stamped", [](const std::string& bag) {
                        FlipByte(bag + "/data/frame.jpg", 0.25);
                        RedoManifests(bag);
                    }});
    return rows;
}

class Altered : public EvidencePackage, public ::testing::WithParamInterface<Alteration> {};

TEST_P(Altered, VerifyExitsOne) {
    const std::string bag = CopyOf(GetParam().bag);
    // The copy must give its usual answer first, 0 for the stamped package and 4 for the unsigned
    // one. Without this a copy that was already broken would make the row pass for the wrong
    // reason.
    ASSERT_EQ(Verify(bag).exitCode, GetParam().bag == "unsigned" ? 4 : 0) << "before the change";
    GetParam().alter(bag);
    const RunResult v = Verify(bag);
    // 1 is expected for the unsigned package too, so a finding of alteration outranks the missing
    // signature.
    EXPECT_EQ(v.exitCode, 1) << v.err;
    EXPECT_NE(v.err.find("FAILED: "), std::string::npos) << v.err;
    EXPECT_NE(v.err.find("ALTERED"), std::string::npos) << v.err;
    if (!GetParam().said.empty()) {
        EXPECT_NE(v.err.find(GetParam().said), std::string::npos) << v.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, Altered, ::testing::ValuesIn(Alterations()), RowName());

} // namespace
