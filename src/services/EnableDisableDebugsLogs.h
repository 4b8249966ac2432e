// The one switch for the ad and analytics code's diagnostic lines; when off, the platform log
// is narrowed to errors and exceptions.
#pragma once

#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"

class EnableDisableDebugsLogs : public engine::MonoBehaviour {
public:
    bool enableGameDebugLogs = false;  // scene setting; false when the switch is made by code

    // The registered switch, else the first found, else a new host "EnableDisableDebugsLogs".
    static EnableDisableDebugsLogs* Instance();
    static bool EnableDebugLogs() { return Instance()->enableGameDebugLogs; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::StaticHandle<EnableDisableDebugsLogs> _instance;
};
