#pragma once

// Registers the ads screens' component types for templates.
struct AdsTypes {
    static void Register();
};
