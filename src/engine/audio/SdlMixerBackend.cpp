/*
 * Plays each voice on its own SDL_mixer channel and keeps the tables that tie voice ids, channels
 * and decoded clips together. Start finds or decodes the clip's chunk, picks a channel, sets the
 * volume and plays, then records the owner under a fresh id. Later calls turn that id back into a
 * channel and do nothing once it is no longer mapped. A channel that finishes by itself keeps its
 * owner until Update or a later Start reclaims it, so Update must run regularly for clips and
 * chunks to be let go.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
constexpr int kBufferFrames = 1024;
// Set once the device is open and cleared last in the destructor, so two backends never share the
// mixer's global channels.
bool gOpen = false;

// Clamping comes first: 1.5 gives MIX_MAX_VOLUME and -0.5 gives 0, whereas SDL_mixer takes a
// negative volume as a query and changes nothing.
int ToMixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

struct SdlMixerBackend::State {
  struct Decoded {
    // Weak, so the cache alone does not keep a clip alive.
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  struct Channel {
    VoiceId owner = 0;
    // Held while the channel plays it, so its decoded chunk stays.
    std::shared_ptr<const AudioClip> clip;
  };

  std::unordered_map<const AudioClip*, Decoded> decoded;
  std::unordered_set<std::string> undecodable;  // clip names already reported
  std::vector<Channel> channels;
  // The inverse of Channel::owner; Start and Release change both together.
  std::unordered_map<VoiceId, int> voiceChannel;
  // Starts at 1 because owner 0 marks a free channel and Start returns 0 when nothing plays.
  VoiceId nextId = 1;
  int frequency = 0;
  int outputChannels = 0;

  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = decoded.find(clip.get());
    if (it != decoded.end()) {
      // A matching address is not enough, since a new clip can reuse freed memory; an expired
      // entry locks to null and so never equals the live clip.
      if (it->second.clip.lock() == clip) return it->second.chunk;
      // An earlier clip lived at this address; its chunk is no one's now.
      Mix_FreeChunk(it->second.chunk);
      decoded.erase(it);
    }
    const auto& bytes = clip->bytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL_mixer close rw, even when decoding fails.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      // Only the report is remembered, not the failure: a later Start tries to decode again but
      // logs nothing more for that name.
      if (undecodable.insert(clip->name()).second) {
        Log::Error("audio: cannot decode clip '{}': {}", clip->name(), Mix_GetError());
      }
      return nullptr;
    }
    decoded[clip.get()] = {clip, chunk};
    return chunk;
  }

  void Release(int ch) {
    auto& channel = channels[static_cast<size_t>(ch)];
    voiceChannel.erase(channel.owner);
    channel = {};
  }

  int FreeChannel() {
    for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
      const bool owned = channels[static_cast<size_t>(i)].owner != 0;
      if (!owned && !Mix_Playing(i)) return i;
      // The clip ran out since the last Update, so the old voice is unmapped before its channel is
      // reused.
      if (owned && !Mix_Playing(i)) {
        Release(i);
        return i;
      }
    }
    // Every channel is busy, so the count doubles up to the cap: 16 become 32 and the first new
    // index, 16, is returned; at 256 the answer is -1.
    int have = static_cast<int>(channels.size());
    if (have >= kMaxChannels) return -1;
    int want = std::min(have * 2, kMaxChannels);
    Mix_AllocateChannels(want);
    channels.resize(static_cast<size_t>(want));
    return have;
  }

  int ChannelOf(VoiceId voice) const {
    auto it = voiceChannel.find(voice);
    return it == voiceChannel.end() ? -1 : it->second;
  }
};

SdlMixerBackend::SdlMixerBackend() : state_(std::make_unique<State>()) {}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::TryOpen(int frequency, std::string* whyNot) {
  auto fail = [&](std::string why) -> std::unique_ptr<SdlMixerBackend> {
    if (whyNot) *whyNot = std::move(why);
    return nullptr;
  };
  if (gOpen) return fail("the SDL mixer is already open");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  if (Mix_OpenAudioDevice(frequency, MIX_DEFAULT_FORMAT, 2, kBufferFrames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) !=
      0) {
    // Copied before the shutdown below, because further SDL calls can overwrite the shared error
    // text.
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  // Vorbis support may come from a plug-in library; WAV needs nothing.
  Mix_Init(MIX_INIT_OGG);
  gOpen = true;
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  Mix_AllocateChannels(kInitialChannels);
  backend->state_->channels.resize(kInitialChannels);
  Uint16 format = 0;
  Mix_QuerySpec(&backend->state_->frequency, &format, &backend->state_->outputChannels);
  return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
  // Playback stops before the chunks are freed, and the chunks go before the mixer that made them
  // closes.
  Mix_HaltChannel(-1);
  for (auto& [clip, d] : state_->decoded) Mix_FreeChunk(d.chunk);
  state_->decoded.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

VoiceId SdlMixerBackend::Start(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
  if (!clip) return 0;
  Mix_Chunk* chunk = state_->ChunkFor(clip);
  if (!chunk) return 0;
  int ch = state_->FreeChannel();
  if (ch < 0) {
    Log::Warning("audio: all {} channels are busy; '{}' does not play", kMaxChannels, clip->name());
    return 0;
  }
  // The volume goes first so the first mixed buffer is already at it.
  Mix_Volume(ch, ToMixVolume(volume));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    Log::Error("audio: cannot play '{}': {}", clip->name(), Mix_GetError());
    return 0;
  }
  VoiceId id = state_->nextId++;
  // The clip is moved only here because the messages above still read its name. Holding it keeps
  // the cache entry from expiring while the channel plays the chunk.
  state_->channels[static_cast<size_t>(ch)] = {id, std::move(clip)};
  state_->voiceChannel[id] = ch;
  return id;
}

void SdlMixerBackend::Stop(VoiceId voice) {
  int ch = state_->ChannelOf(voice);
  if (ch < 0) return;
  // Release only edits the tables; without the halt an unowned channel would go on sounding.
  Mix_HaltChannel(ch);
  state_->Release(ch);
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
  int ch = state_->ChannelOf(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  int ch = state_->ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, ToMixVolume(volume));
}

void SdlMixerBackend::StopAll() {
  Mix_HaltChannel(-1);
  for (int ch = 0; ch < static_cast<int>(state_->channels.size()); ++ch) {
    if (state_->channels[static_cast<size_t>(ch)].owner != 0) state_->Release(ch);
  }
}

void SdlMixerBackend::Update(double /*now*/) {
  for (int ch = 0; ch < static_cast<int>(state_->channels.size()); ++ch) {
    if (state_->channels[static_cast<size_t>(ch)].owner != 0 && !Mix_Playing(ch)) state_->Release(ch);
  }
  // Runs after the channels are released, so a clip whose last holder was a finished channel is
  // freed in the same Update.
  std::erase_if(state_->decoded, [](auto& entry) {
    if (!entry.second.clip.expired()) return false;
    Mix_FreeChunk(entry.second.chunk);
    return true;
  });
}

int SdlMixerBackend::frequency() const { return state_->frequency; }
int SdlMixerBackend::outputChannels() const { return state_->outputChannels; }
int SdlMixerBackend::channelCount() const { return static_cast<int>(state_->channels.size()); }
int SdlMixerBackend::decodedClipCount() const { return static_cast<int>(state_->decoded.size()); }

}  // namespace engine
