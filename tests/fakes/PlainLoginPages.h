#pragma once
// A service's login pages over plain http on 127.0.0.1, for the real browser
// of the login window (which does not know the test CA): a small server on a
// port of its own that notes every request it serves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace fakes {

class PlainLoginPages {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    PlainLoginPages();
    ~PlainLoginPages();
    PlainLoginPages(const PlainLoginPages&) = delete;
    PlainLoginPages& operator=(const PlainLoginPages&) = delete;

    // Serves GET requests of that path with the handler.
    void page(const std::string& path, Handler handler);
    bool start(std::string* error);
    void stop();
    std::string base() const; // "http://127.0.0.1:<port>"
    std::vector<std::string> paths() const;
    std::vector<std::string> targets() const; // query included

    // A page for a person: the service's name, what the app asks and two
    // links, "Allow" to `allow` and "Cancel" to `deny` (texts are escaped here).
    static std::string choicePage(const std::string& service, const std::string& request, const std::string& allow,
                                  const std::string& deny);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace fakes
