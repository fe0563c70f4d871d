#include "engine/core/Log.h"

int main() {
    furnish::Log::Info("furnish");
    return 0;
}
