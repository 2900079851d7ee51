#pragma once

// Makes the ads' screen types nameable in templates.
class AdTypes {
public:
    static void Register();
};
