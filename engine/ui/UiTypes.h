#pragma once

namespace eng {

// Makes the UI component types nameable in templates.
void RegisterUiTypes();

}  // namespace eng
