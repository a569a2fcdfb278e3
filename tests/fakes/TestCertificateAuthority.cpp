#include "TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fakes {
namespace {

// Builds an extension from its text form in a context that names both issuer and subject, so
// values such as "keyid" and "hash" can be computed from their keys; the local extension is freed
// whether or not adding it succeeded.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer comes first, subject second; "keyid" in the authority key identifier reads the
    // issuer's subject key identifier, which is why the CA is given one.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Issues a certificate for key, signed with issuerKey; a null issuer makes it self-signed, with
// its own subject name as issuer name and itself as signer in the extension context. Returns null,
// having freed the certificate, when an extension or the signature fails.
X509* makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool isCa)
{
    X509* cert = X509_new();
    // Version value 2 means X.509 v3, the version that carries extensions.
    X509_set_version(cert, 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 64-bit serial positive when read as a DER INTEGER.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Starts an hour in the past so a clock slightly behind still finds it valid, and lasts 7 * 24
    // * 3600 = 604800 seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    bool ok;
    if (isCa) {
        ok = addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign")
            && addExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        ok = addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(cert, signer, NID_ext_key_usage, "serverAuth")
            && addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")
            && addExtension(cert, signer, NID_authority_key_identifier, "keyid");
    }
    // X509_sign returns the signature length and zero on failure; on any failure the caller gets
    // null rather than a half-built certificate.
    if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) == 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority()
{
    // mkdtemp replaces the XXXXXX in place, so it is given the string's own writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "fake-ca-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    m_folder = pattern;
    m_caFile = m_folder + "/ca.pem";

    m_caKey = EVP_EC_gen("P-256");
    m_serverKey = EVP_EC_gen("P-256");
    if (!m_caKey || !m_serverKey)
        return;
    // The CA signs itself with its own key; the server certificate then names the CA as issuer and
    // is signed with the CA key.
    m_caCert = makeCertificate("Fake Test CA", m_caKey, nullptr, m_caKey, true);
    if (!m_caCert)
        return;
    m_serverCert = makeCertificate("127.0.0.1", m_serverKey, m_caCert, m_caKey, false);
    if (!m_serverCert)
        return;

    // Only the CA certificate goes to disk; the server key and certificate stay in memory.
    FILE* file = std::fopen(m_caFile.c_str(), "wb");
    if (!file)
        return;
    const bool written = PEM_write_X509(file, m_caCert) == 1;
    // Validity needs both the write and the close to succeed, since buffered data can still fail
    // to reach the file at fclose.
    m_valid = std::fclose(file) == 0 && written;
}

// The OpenSSL free functions accept null, so an authority that stopped halfway is torn down by the
// same path.
TestCertificateAuthority::~TestCertificateAuthority()
{
    X509_free(m_serverCert);
    X509_free(m_caCert);
    EVP_PKEY_free(m_serverKey);
    EVP_PKEY_free(m_caKey);
    if (!m_folder.empty()) {
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be removed never makes
        // the destructor throw.
        std::filesystem::remove_all(m_folder, ignored);
    }
}

TestCertificateAuthority& TestCertificateAuthority::shared()
{
    // Built on the first call, initialized once even if several threads call at the same time, and
    // destroyed at exit, which removes its folder.
    static TestCertificateAuthority authority;
    return authority;
}

} // namespace fakes
