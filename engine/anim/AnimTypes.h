#pragma once

namespace eng {

// Makes Animator nameable in templates.
void RegisterAnimTypes();

}  // namespace eng
