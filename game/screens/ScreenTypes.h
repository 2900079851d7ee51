#pragma once

// Makes the screens' component types nameable in templates.
class ScreenTypes {
public:
    static void Register();
};
