#pragma once

namespace Engine {

// How the device reaches the network. It says whether a network is there, not whether a
// request would succeed.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

}  // namespace Engine
