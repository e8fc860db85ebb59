#include "engine/handler_stack.h"

void HandlerStack::addChunk() {
    std::unique_ptr<Chunk> chunk(new Chunk);
    chunks_.push_back(std::move(chunk));
}
