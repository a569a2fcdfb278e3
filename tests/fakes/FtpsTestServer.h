#pragma once
// An FTP server on 127.0.0.1 for tests (pyftpdlib, run by Debian's own
// python3): explicit TLS required on control and data channels, a certificate
// issued by a test authority, users with pyftpdlib permission strings.
//
//   fakes::FtpsTestServer server(root);
//   server.addUser("utente", "segreta", "elradfmwMT");
//   server.start(&error);
//   ... client with CA file server.caFile() talks to server.hostAndPort() ...
//
// A slow or broken line: pause() freezes the whole server (it still accepts
// connections, and answers nothing) until resume(); setPauseAfter() makes it
// freeze itself once a data channel moved that many bytes; setDropAfter()
// makes it close such a channel with a 426. commands() lists what it received.
// A server that keeps sending: setEndlessListing() makes every listing go on
// without end.

#include "TestCertificateAuthority.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace fakes {

class FtpsTestServer {
public:
    enum class Security { Tls, Plain };

    explicit FtpsTestServer(std::string root, TestCertificateAuthority& authority = TestCertificateAuthority::shared(),
                            Security security = Security::Tls);
    ~FtpsTestServer();
    FtpsTestServer(const FtpsTestServer&) = delete;
    FtpsTestServer& operator=(const FtpsTestServer&) = delete;

    // Read-only: "elr"; everything: "elradfmwMT".
    void addUser(const std::string& name, const std::string& password, const std::string& permissions);

    // Starts the server and waits until it listens.
    bool start(std::string* error = nullptr);
    // Stops the server (by its process id) and waits for it.
    void stop();

    // Before start(): the data channels' faults, in bytes moved.
    void setPauseAfter(long long bytes) { m_pauseAfter = bytes; }
    void setDropAfter(long long bytes) { m_dropAfter = bytes; }
    void setEndlessListing(bool endless) { m_endlessListing = endless; }
    // The whole server stops answering, and goes on again.
    void pause();
    void resume();
    // The commands received so far, in order ("PASS ****" for passwords).
    std::vector<std::string> commands() const;

    int port() const { return m_port; }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    const std::string& caFile() const { return m_authority.caFile(); }

    // The interpreter that runs the server: Debian's, which has pyftpdlib.
    static const char* python() { return "/usr/bin/python3"; }
    static const char* script();

private:
    bool writeCertificate(std::string* error);

    std::string m_root;
    TestCertificateAuthority& m_authority;
    Security m_security;
    std::vector<std::string> m_users;
    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
    long long m_pauseAfter = -1;
    long long m_dropAfter = -1;
    bool m_endlessListing = false;
};

} // namespace fakes
