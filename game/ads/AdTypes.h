#pragma once

// Registers the ads screens' component types for templates.
class AdTypes {
public:
    static void Register();
};
