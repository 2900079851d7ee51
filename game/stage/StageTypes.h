#pragma once

// Makes the stage's component types nameable in templates (the layer template and its icon).
class StageTypes {
public:
    static void Register();
};
