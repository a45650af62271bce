/*
 * Ties one backend to the engine's frame loop and keeps the process-wide list of live systems that
 * sources look up. Both constructors end in Open, which falls back to the recorder, takes a
 * serial, joins the list and hooks Update into LateUpdate. Sources enter the playing list through
 * Track when they start a voice. Update advances the backend's clock, refreshes those sources and
 * drops the ones with nothing left to play here.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/template/ComponentRegistry.h"

namespace engine {
namespace {
// Live systems, oldest first; the last is current.
std::vector<AudioSystem*>& Live() {
  static std::vector<AudioSystem*> live;
  return live;
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioOptions options) : engine_(engine) {
  bool wantDevice =
      options.output == AudioOutput::Device || (options.output == AudioOutput::Auto && !engine.options().headless);
  if (wantDevice) {
    std::string why;
    auto device = SdlMixerBackend::TryOpen(options.frequency, &why);
    if (device) {
      Log::Info("audio: playing on the device at {} Hz, {} channels", device->frequency(), device->outputChannels());
      backend_ = std::move(device);
    } else {
      Log::Info("audio: no audio device ({}); the game stays silent", why);
    }
  }
  Open();
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  Open();
}

void AudioSystem::Open() {
  static uint64_t nextSerial = 1;
  // Counting from 1 leaves 0 free to mean no system in AudioSource.
  serial_ = nextSerial++;
  if (!backend_) backend_ = std::make_unique<RecordingAudioBackend>();
  Live().push_back(this);
  hookId_ = engine_.AddPhaseHook(FramePhase::LateUpdate, [this] { Update(); });
  // Gives the backend the current time before any voice can start, rather than at the first frame.
  backend_->Update(now());
}

AudioSystem::~AudioSystem() {
  // The hook captures this, so it must be gone before the object is.
  engine_.RemovePhaseHook(hookId_);
  // Sources that outlive the system find it gone by its serial and drop their voices then.
  std::erase(Live(), this);
  backend_->StopAll();
}

AudioSystem* AudioSystem::Find(uint64_t serial) {
  for (AudioSystem* system : Live()) {
    if (system->serial_ == serial) return system;
  }
  return nullptr;
}

AudioSystem* AudioSystem::Current() {
  auto& live = Live();
  // Systems are appended as they open, so destroying the newest makes the one before it current
  // again.
  return live.empty() ? nullptr : live.back();
}

void AudioSystem::RegisterComponentTypes() {
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<AudioListener>("AudioListener");
}

RecordingAudioBackend* AudioSystem::recording() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

Vector3 AudioSystem::listenerPosition() const {
  if (AudioListener* listener = AudioListener::Active()) return listener->transform()->position();
  return fallbackListener_;
}

void AudioSystem::SetVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

double AudioSystem::now() const { return engine_.time().unscaledTime; }

void AudioSystem::Update() {
  backend_->Update(now());
  std::erase_if(playing_, [this](const Ref<AudioSource>& ref) {
    AudioSource* source = ref.Get();
    if (!source) return true;
    // The serial is compared before Refresh, because the source's voice ids may belong to another
    // backend, where this one would misread them.
    bool keep = source->system_ == serial_ && source->Refresh(*this);  // else playing through a newer system
    // Only this system's own marks are cleared; a newer system may already have written its serial
    // there.
    if (!keep && source->trackedBy_ == serial_) source->trackedBy_ = 0;
    if (!keep && source->system_ == serial_) source->system_ = 0;
    return !keep;
  });
}

void AudioSystem::Track(AudioSource* source) {
  // The mark means the source is already listed, so starting several voices adds it once.
  if (source->trackedBy_ == serial_) return;
  source->trackedBy_ = serial_;
  playing_.emplace_back(source);
}

}  // namespace engine
