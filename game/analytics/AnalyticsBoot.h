#pragma once

namespace eng {
class GameObject;
}

// The analytics part of the boot scene and of an orderly quit.
class AnalyticsBoot {
public:
    // Puts the analytics components on a child "Analytics" of the persistent root. Installs the
    // desktop services, recording into the data folder, unless services are installed already.
    static void AddTo(eng::GameObject* root);
    // Stores everything reported so far and stops the services; once, on an orderly quit.
    static void Shutdown();
};
