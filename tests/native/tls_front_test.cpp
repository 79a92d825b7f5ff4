// escape-server's HTTPS: the TLS front (apps/server/tls_front.h) over a StaticServer on its own
// thread, with a certificate made for the test, and clients that trust it, do not, or do not
// speak TLS at all.
#include "tls_front.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "static_server_support.h"

namespace escape {
namespace {

namespace fs = std::filesystem;
using server_testing::RawConnection;
using server_testing::RunningServer;
using server_testing::TempFolder;
using server_testing::writeFile;
using ::testing::HasSubstr;

// A self-signed P-256 certificate for 127.0.0.1 and its key, written as PEM files.
void makeCertificate(const fs::path& certFile, const fs::path& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("escape test"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(cert, names, -1);
  X509_EXTENSION_free(names);
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
  FILE* out = std::fopen(certFile.c_str(), "w");
  PEM_write_X509(out, cert);
  std::fclose(out);
  out = std::fopen(keyFile.c_str(), "w");
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

// A served folder, the plain server and the TLS front before it on a free port.
class TlsFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(root() / "index.html", "<h1>front room</h1>");
    writeFile(root() / "Nokari/php/dataJson.txt", R"({"hint":"鍵は窓の下"})");
    // Many TLS records each way: bytes of every value.
    big_.resize(300 * 1024 + 5);
    for (std::size_t i = 0; i < big_.size(); ++i) big_[i] = static_cast<char>((i * 7919) >> 3);
    writeFile(root() / "escape.wasm", big_);
    makeCertificate(cert(), key());
    plain_ = std::make_unique<RunningServer>(root());
    front_ = std::make_unique<TlsFront>(cert().string(), key().string());
    front_->bind("127.0.0.1", 0);
    serving_ = std::thread([this] { front_->run(plain_->port(), failures_); });
  }

  void TearDown() override { stopFront(); }

  void stopFront() {
    if (!serving_.joinable()) return;
    front_->stop();
    serving_.join();
  }

  fs::path root() const { return temp_.path() / "root"; }
  fs::path cert() const { return temp_.path() / "cert.pem"; }
  fs::path key() const { return temp_.path() / "key.pem"; }

  // A client of the front that trusts the test's certificate (or, trusting false, only the
  // system's authorities).
  std::unique_ptr<httplib::SSLClient> client(bool trusting = true) const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", front_->port());
    if (trusting) c->set_ca_cert_path(cert().c_str());
    c->enable_server_certificate_verification(true);
    c->set_connection_timeout(5);
    c->set_read_timeout(5);
    return c;
  }

  TempFolder temp_;
  std::string big_;
  std::unique_ptr<RunningServer> plain_;
  std::unique_ptr<TlsFront> front_;
  std::ostringstream failures_;  // written by the relays; read after stopFront()
  std::thread serving_;
};

TEST_F(TlsFrontTest, ServesTheFilesOverHttpsAsThePlainServerAnswersThem) {
  auto https = client();
  https->set_keep_alive(true);
  // Several requests on one connection, each answered and logged by the plain server.
  for (int round = 0; round < 2; ++round) {
    const auto page = https->Get("/");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<h1>front room</h1>");
    const auto document = https->Get("/Nokari/php/dataJson.txt?t=20261224000000");
    ASSERT_TRUE(document) << httplib::to_string(document.error());
    EXPECT_EQ(document->body, R"({"hint":"鍵は窓の下"})");
    EXPECT_EQ(document->get_header_value("Cache-Control"), "no-cache");
  }
  const auto wasm = https->Get("/escape.wasm");
  ASSERT_TRUE(wasm) << httplib::to_string(wasm.error());
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  EXPECT_TRUE(wasm->body == big_) << "got " << wasm->body.size() << " of " << big_.size() << " bytes";
  const auto missing = https->Get("/nothing.txt");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  stopFront();
  plain_->stop();
  EXPECT_EQ(plain_->logLines(), (std::vector<std::string>{
                                    "GET / 200 19", "GET /Nokari/php/dataJson.txt 200 26",
                                    "GET / 200 19", "GET /Nokari/php/dataJson.txt 200 26",
                                    "GET /escape.wasm 200 307205", "GET /nothing.txt 404 24"}));
  EXPECT_EQ(failures_.str(), "");
}

TEST_F(TlsFrontTest, AClientThatDoesNotSpeakTlsOrTrustTheCertificateIsClosedAndReported) {
  {
    // Plain HTTP to the TLS port: closed at once, never passed on.
    RawConnection plainHttp(front_->port());
    plainHttp.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(plainHttp.closedWithin(std::chrono::seconds(5)));
  }
  // A client that does not trust the certificate gets nothing (it may say why, as browsers do,
  // or hang up).
  auto doubting = client(false);
  const auto refused = doubting->Get("/");
  EXPECT_FALSE(refused);
  // The front goes on serving the clients that trust it.
  const auto page = client()->Get("/");
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  stopFront();
  plain_->stop();
  EXPECT_EQ(plain_->logLines(), std::vector<std::string>{"GET / 200 19"});
  EXPECT_THAT(failures_.str(), HasSubstr("a TLS handshake failed: "));
  EXPECT_THAT(failures_.str(), HasSubstr("http request"));
}

TEST_F(TlsFrontTest, StopEndsTheConnectionsStillOpen) {
  // One client mid-handshake (it sent nothing), one idle on a finished TLS connection.
  RawConnection silent(front_->port());
  auto https = client();
  https->set_keep_alive(true);
  ASSERT_TRUE(https->Get("/"));
  const auto before = std::chrono::steady_clock::now();
  stopFront();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  EXPECT_TRUE(silent.closedWithin(std::chrono::seconds(1)));
}

TEST_F(TlsFrontTest, OneClientAddressHoldsNoMoreThanItsShareOfTheConnections) {
  // A front of its own, two connections an address: the plain server behind sees every relay
  // come from loopback, so this is the only place the cap per address can be kept.
  stopFront();
  TlsFront front(cert().string(), key().string());
  front.setLimits(8, 2);
  front.bind("127.0.0.1", 0);
  std::ostringstream failures;
  std::thread serving([&] { front.run(plain_->port(), failures); });
  {
    RawConnection first(front.port()), second(front.port());
    RawConnection third(front.port());
    EXPECT_TRUE(third.closedWithin(std::chrono::seconds(1))) << "a third connection from 127.0.0.1 was kept";
    RawConnection other(front.port(), 0, "127.0.0.2");
    EXPECT_FALSE(other.closedWithin(std::chrono::milliseconds(300))) << "another address was refused";
    EXPECT_FALSE(first.closedWithin(std::chrono::milliseconds(100)));
  }
  // Their places are given back as they close.
  for (int i = 0; i < 200; ++i) {
    RawConnection again(front.port());
    if (!again.closedWithin(std::chrono::milliseconds(50))) break;
    ASSERT_LT(i, 199) << "the address's places were not given back";
  }
  front.stop();
  serving.join();
}

TEST(TlsFrontFiles, ACertificateOrKeyThatCannotBeUsedIsNamed) {
  TempFolder temp;
  const fs::path cert = temp.path() / "cert.pem", key = temp.path() / "key.pem";
  const fs::path otherCert = temp.path() / "other-cert.pem", otherKey = temp.path() / "other-key.pem";
  makeCertificate(cert, key);
  makeCertificate(otherCert, otherKey);
  writeFile(temp.path() / "junk.pem", "not a certificate\n");
  struct Case {
    fs::path cert, key;
    std::string says;
  };
  const std::vector<Case> cases = {
      {temp.path() / "missing.pem", key, "cannot read " + (temp.path() / "missing.pem").string() + ": No such file"},
      {cert, temp.path() / "missing.pem", "cannot read " + (temp.path() / "missing.pem").string()},
      {temp.path() / "junk.pem", key, "cannot use " + (temp.path() / "junk.pem").string() + " as the certificate"},
      {cert, temp.path() / "junk.pem", "cannot use " + (temp.path() / "junk.pem").string() + " as the private key"},
      {cert, otherKey, otherKey.string() + " is not the private key of " + cert.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      TlsFront front(c.cert.string(), c.key.string());
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
}

}  // namespace
}  // namespace escape
