#pragma once
// Reads a scene from INI text: sections [scene], [faults], [probe] and one
// [transmitter NAME] per transmitter. A fault in the text fails the whole
// load with a message "file:line: key 'key': reason".

#include <string>

#include "scene.h"

namespace sim {

bool ReadSceneText(const std::string& text, const std::string& name, Scene* scene,
                   std::string* error);
bool ReadSceneFile(const std::string& path, Scene* scene, std::string* error);

}  // namespace sim
