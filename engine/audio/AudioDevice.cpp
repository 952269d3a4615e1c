/*
 * Keeps the one current sound device together with a generation number, by which sources can tell
 * whether a voice id still belongs to it.
 */
#include "engine/audio/AudioDevice.h"

#include <utility>

#include "engine/log/Debug.h"

namespace Engine {
namespace {

struct DeviceSlot {
    std::shared_ptr<AudioDevice> device;
    uint32_t generation = 1;
};

DeviceSlot& Slot() {
    static DeviceSlot slot;
    return slot;
}

}  // namespace

void AudioDevice::SetCurrent(std::shared_ptr<AudioDevice> device) {
    DeviceSlot& slot = Slot();
    // Setting the same device again neither reopens it nor changes the generation, so voices
    // already playing on it stay under control.
    if (slot.device == device) return;
    slot.device = std::move(device);
    ++slot.generation;
    if (slot.device && !slot.device->isOpen() && !slot.device->Open())
        Debug::LogWarning("Audio device couldn't be opened; sound is off");
}

AudioDevice* AudioDevice::Current() {
    DeviceSlot& slot = Slot();
    return slot.device && slot.device->isOpen() ? slot.device.get() : nullptr;
}

uint32_t AudioDevice::generation() { return Slot().generation; }

}  // namespace Engine
