// The HTTP side of zodraw view: the page, its assets and the JSON about the
// named files, on the loopback address only.
#pragma once

#include <memory>
#include <string>

#include "tools/live/documents.h"

namespace zodraw {
namespace live {

class PageServer {
public:
    explicit PageServer(Documents& documents, Mode startMode);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Binds the loopback address at port (0: any free port). False with the
    // message when that cannot be done.
    bool bind(long port, std::string& error);
    long port() const { return port_; }
    // Serves until stop(), on the threads of the server library; call once.
    void serve();
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    long port_ = 0;
};

}  // namespace live
}  // namespace zodraw
