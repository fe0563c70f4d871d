/*
 * Enters the start-up value resolver and the test group fetcher into the component registry under
 * fixed string names.
 */
#include "game/remotes/RemotesComponents.h"

#include "game/remotes/RemotesController.h"
#include "game/remotes/Test_remote.h"

namespace furnish {

void RegisterRemotesComponents(ComponentRegistry& registry) {
    registry.Register<RemotesController>("RemotesController");
    registry.Register<Test_remote>("Test_remote");
}

} // namespace furnish
