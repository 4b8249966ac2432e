// On the root of the in-world ad content: whenever its object is enabled it switches itself on or
// off by the remote switch EnablePubScale. Off, the object stays off until something enables it
// again, and is then decided anew.
#pragma once

#include "platform/core/MonoBehaviour.h"

class EnableDisablePubScale : public engine::MonoBehaviour {
protected:
    void OnEnable() override;
};
