#pragma once
// A certificate authority made in memory for one test run, and the server
// certificate it issues for 127.0.0.1 and localhost. Clients trust it by
// reading caFile(), a PEM file written to a temporary folder.

#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace fakes {

class TestCertificateAuthority {
public:
    // A new, independent authority (its own key, its own CA file).
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    // The authority shared by every fake of this process.
    static TestCertificateAuthority& shared();

    bool isValid() const { return m_valid; }
    // Path of the CA certificate in PEM form.
    const std::string& caFile() const { return m_caFile; }
    // The server certificate for 127.0.0.1/localhost and its key (owned here).
    X509* serverCertificate() const { return m_serverCert; }
    EVP_PKEY* serverKey() const { return m_serverKey; }

private:
    bool m_valid = false;
    std::string m_folder;
    std::string m_caFile;
    EVP_PKEY* m_caKey = nullptr;
    X509* m_caCert = nullptr;
    EVP_PKEY* m_serverKey = nullptr;
    X509* m_serverCert = nullptr;
};

} // namespace fakes
