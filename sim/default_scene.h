#pragma once
// The scene used when no scene file is given: something to find on every
// screen.

namespace sim {

extern const char kDefaultSceneText[];

}  // namespace sim
