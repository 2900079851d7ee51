#pragma once
#include <string>

// Preference keys that GameData reaches by member; the member's name is the key.
enum class PrefsType { UserFirstGamePlayedDate, LastRetentionSendDay };

inline std::string PrefsTypeName(PrefsType type) {
    switch (type) {
        case PrefsType::UserFirstGamePlayedDate: return "UserFirstGamePlayedDate";
        case PrefsType::LastRetentionSendDay: return "LastRetentionSendDay";
    }
    return {};
}
