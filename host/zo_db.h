// Database object id of the stand-in host; the library only ever hands out the null id.
#pragma once

#include <cstdint>

#include "host/zo_host_api.h"

class ZOHOST_API ZoDbObjectId {
public:
    ZoDbObjectId() : handle_(0) {}
    explicit ZoDbObjectId(std::int64_t handle) : handle_(handle) {}

    static const ZoDbObjectId kNull;

    bool isNull() const { return handle_ == 0; }
    std::int64_t handle() const { return handle_; }
    bool operator==(const ZoDbObjectId& other) const { return handle_ == other.handle_; }

private:
    std::int64_t handle_;
};
