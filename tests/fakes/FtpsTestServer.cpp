/*
 * Runs an FTP test server as a child Python process and controls it with signals. start writes the
 * test authority's certificate and key into a private temporary folder, builds the script's
 * command line from the settings, forks and execs it, and reads the port from the first line of
 * its output. pause, resume and stop act on that process id. commands reads back the journal file
 * the script keeps in the same folder. The folder survives restarts and only the destructor
 * removes it.
 */
#include "FtpsTestServer.h"

#include <openssl/pem.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fakes {

namespace {

// Stores the message when asked and returns false, so callers can write `return ok || Fail(...)`.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

const char* FtpsTestServer::script()
{
    return TAVRIN_FTPS_SERVER_SCRIPT;
}

FtpsTestServer::FtpsTestServer(std::string root, TestCertificateAuthority& authority, Security security)
    : m_root(std::move(root))
    , m_authority(authority)
    , m_security(security)
{
}

FtpsTestServer::~FtpsTestServer()
{
    // Stopping first means the server no longer uses the certificate and journal when the folder
    // is removed.
    stop();
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

void FtpsTestServer::addUser(const std::string& name, const std::string& password, const std::string& permissions)
{
    m_users.push_back(name + ":" + password + ":" + permissions);
}

bool FtpsTestServer::writeCertificate(std::string* error)
{
    char folder[] = "/tmp/tavrin-ftps-XXXXXX";
    // mkdtemp replaces the X's with a unique name and creates the folder with access for this user
    // only.
    if (!mkdtemp(folder))
        return Fail(error, "cartella temporanea non creata");
    m_folder = folder;
    std::FILE* f = std::fopen((m_folder + "/server.pem").c_str(), "w");
    if (!f)
        return Fail(error, "certificato non scritto");
    // Certificate and key go into one PEM file, which is passed below as both --cert and --key;
    // the key is written unencrypted.
    const bool ok = PEM_write_X509(f, m_authority.serverCertificate()) == 1
                    && PEM_write_PrivateKey(f, m_authority.serverKey(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    return ok || Fail(error, "certificato non scritto");
}

bool FtpsTestServer::start(std::string* error)
{
    if (m_pid > 0)
        return true;
    if (!m_authority.isValid())
        return Fail(error, "autorità di prova non valida");
    // The folder and certificate are made once and reused by later starts.
    if (m_folder.empty() && !writeCertificate(error))
        return false;
    const std::string pem = m_folder + "/server.pem";
    std::vector<std::string> args = {python(), script(), "--root", m_root};
    if (m_security == Security::Plain)
        args.push_back("--plain");
    else
        args.insert(args.end(), {"--cert", pem, "--key", pem});
    for (const std::string& user : m_users)
        args.insert(args.end(), {"--user", user});
    if (m_pauseAfter >= 0)
        args.insert(args.end(), {"--pause-after", std::to_string(m_pauseAfter)});
    if (m_dropAfter >= 0)
        args.insert(args.end(), {"--drop-after", std::to_string(m_dropAfter)});
    if (m_endlessListing)
        args.push_back("--endless-listing");
    args.insert(args.end(), {"--journal", m_folder + "/journal.txt"});

    int out[2];
    if (pipe(out) != 0)
        return Fail(error, "pipe non creata");
    const pid_t pid = fork();
    if (pid < 0)
        return Fail(error, "processo non avviato");
    if (pid == 0) {
        // The test's current folder may be a temporary one that goes before the server does.
        if (chdir("/") != 0)
            _exit(127);
        // The child's standard output becomes the pipe that the port line arrives on. Exit code
        // 127 covers a failed exec.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Closing the write end here lets read see end of file when the child exits without printing,
    // instead of waiting out the timeout.
    close(out[1]);
    m_pid = pid;
    // The first line is "PORT <n>"; anything else, or nothing within 20 s, is a failure.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos) {
        if (poll(&p, 1, 20000) <= 0)
            break;
        char buffer[128];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    close(out[0]);
    if (line.rfind("PORT ", 0) != 0) {
        // Stopping also reaps a child that failed to exec.
        stop();
        return Fail(error, std::string("server FTP non avviato (") + python() + " " + script() + ")");
    }
    // atoi reads the digits after "PORT " and stops at the newline, so "PORT 2121\n" gives 2121.
    m_port = std::atoi(line.c_str() + 5);
    return m_port > 0 || Fail(error, "porta non letta");
}

void FtpsTestServer::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // A paused server takes the signal once it goes on.
    kill(m_pid, SIGCONT);
    int status = 0;
    // waitpid is retried only when a signal interrupted it. It reaps the child, so no zombie
    // remains.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Cleared so that a later start launches a new process.
    m_pid = -1;
    m_port = 0;
}

void FtpsTestServer::pause()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGSTOP);
    // Returns once it really stands still.
    int status = 0;
    // WUNTRACED makes waitpid return when the child stops, not only when it ends.
    while (waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
}

void FtpsTestServer::resume()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

std::vector<std::string> FtpsTestServer::commands() const
{
    std::vector<std::string> lines;
    // A missing or unreadable journal yields an empty list.
    std::ifstream journal(m_folder + "/journal.txt");
    for (std::string line; std::getline(journal, line);)
        lines.push_back(line);
    return lines;
}

} // namespace fakes
