#include "runner/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/HostChannel.h"
#include "corner/CornerPage.h"
#include "net/HttpClient.h"
#include "runner/Engine.h"
#include "runner/Json.h"
#include "runner/Runtime.h"
#include "scene/Scene.h"
#include "storage/Settings.h"

namespace {

// Virtual time in whole microseconds, so that frame times read as they are meant (1.0, not
// 1.0000000521540642 after sixty frames of a float 1/60).
double now() {
  double t = kiln::Engine::exists() ? kiln::Engine::instance().totalTime() : 0.0;
  return std::round(t * 1e6) / 1e6;
}

// One trace line: the time and the kind, then the fields that `fields` writes.
template <typename Fields>
std::string eventLine(const char* ev, Fields fields) {
  rapidjson::StringBuffer b;
  JsonWriter w(b);
  w.StartObject();
  w.Key("t");
  w.Double(now());
  w.Key("ev");
  w.String(ev);
  fields(w);
  w.EndObject();
  return b.GetString();
}

void field(JsonWriter& w, const char* key, const std::string& value) {
  w.Key(key);
  writeString(w, value);
}

// ---- one writer per event kind, each with its fields in the order the trace shows them

std::string logLine(const std::string& message) {
  return eventLine("log", [&](JsonWriter& w) { field(w, "msg", message); });
}

std::string sceneLine(const kiln::Scene* scene) {
  return eventLine("scene", [&](JsonWriter& w) {
    field(w, "layer", scene ? scene->firstLayerClassName() : "");
  });
}

std::string engineLine(kiln::EngineEvent::Kind kind) {
  using Kind = kiln::EngineEvent::Kind;
  const char* op = kind == Kind::Paused ? "pause" : kind == Kind::Resumed ? "resume" : "end";
  return eventLine("engine", [&](JsonWriter& w) {
    w.Key("op");
    w.String(op);
  });
}

// `served` names the file played when the locale overlay served another one than asked for.
void servedField(JsonWriter& w, const kiln::AudioEvent& e) {
  if (!e.served.empty()) field(w, "served", e.served);
}

// Rounded, so that the float's last digits stay out of the trace.
void volumeField(JsonWriter& w, float volume) {
  w.Key("volume");
  w.Double(std::round(volume * 1000) / 1000);
}

// A play always names its file and whether it loops; stop, pause and resume name none.
std::string musicLine(const kiln::AudioEvent& e) {
  const bool play = e.op == "play", volume = e.op == "volume";
  return eventLine("music", [&](JsonWriter& w) {
    field(w, "op", e.op);
    if (play || (!volume && !e.file.empty())) field(w, "file", e.file);
    servedField(w, e);
    if (play) {
      w.Key("loop");
      w.Bool(e.loop);
    }
    if (volume) volumeField(w, e.volume);
  });
}

// Every effect call names its file but stopAll and volume, which concern all effects; play
// and stop name the effect's id.
std::string effectLine(const kiln::AudioEvent& e) {
  const bool volume = e.op == "volume";
  const bool ofOneEffect = e.op == "play" || e.op == "stop";
  return eventLine("effect", [&](JsonWriter& w) {
    field(w, "op", e.op);
    if (e.op != "stopAll" && !volume) field(w, "file", e.file);
    servedField(w, e);
    if (ofOneEffect) {
      w.Key("id");
      w.Uint(e.id);
    }
    if (volume) volumeField(w, e.volume);
  });
}

std::string hostLine(const HostCall& call) {
  return eventLine("host", [&](JsonWriter& w) {
    field(w, "class", call.className);
    field(w, "method", call.method);
    field(w, "sig", call.signature);
    w.Key("args");
    w.StartArray();
    for (const HostArgument& a : call.args) {
      if (a.kind == HostArgument::Kind::String)
        writeString(w, a.text);
      else
        w.Int(a.number);
    }
    w.EndArray();
    w.Key("found");
    w.Bool(call.found);
  });
}

std::string settingLine(const kiln::SettingsEvent& e) {
  return eventLine("setting", [&](JsonWriter& w) {
    field(w, "key", e.key);
    w.Key("value");
    writeValue(w, e.value);
  });
}

std::string flushLine() {
  return eventLine("flush", [](JsonWriter&) {});
}

std::string httpLine(const kiln::HttpRequestInfo& r) {
  return eventLine("http", [&](JsonWriter& w) {
    w.Key("method");
    w.String(kiln::httpMethodName(r.method));
    field(w, "url", r.url);
    field(w, "tag", r.tag);
  });
}

std::string pageLine(const CornerPage::Event& e) {
  return eventLine("page", [&](JsonWriter& w) {
    field(w, "name", e.name);
    w.Key("op");
    w.String(e.opened ? "open" : "close");
  });
}

}  // namespace

void writeValue(JsonWriter& w, const kiln::Value& value) {
  using T = kiln::Value::Type;
  switch (value.type()) {
    case T::Null:
      w.Null();
      break;
    case T::Bool:
      w.Bool(value.asBool());
      break;
    case T::Integer:
      w.Int64(value.asInt64());
      break;
    case T::Real:
      w.Double(value.asDouble());
      break;
    case T::Map:
      w.StartObject();
      for (const auto& [key, item] : value.asMap()) {
        writeString(w, key);
        writeValue(w, item);
      }
      w.EndObject();
      break;
    case T::Vector:
      w.StartArray();
      for (const auto& item : value.asVector()) writeValue(w, item);
      w.EndArray();
      break;
    default:
      writeString(w, value.asString());
      break;
  }
}

bool Trace::open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "fennerwick: cannot write the trace \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  logListener_ = kiln::addLogListener([this](const std::string& line) { write(logLine(line)); });
  engineListener_ = kiln::Engine::instance().addListener([this](const kiln::EngineEvent& e) {
    write(e.kind == kiln::EngineEvent::Kind::SceneChanged ? sceneLine(e.scene)
                                                          : engineLine(e.kind));
  });
  audioListener_ = kiln::AudioEngine::instance().addListener([this](const kiln::AudioEvent& e) {
    write(e.kind == kiln::AudioEvent::Kind::Music ? musicLine(e) : effectLine(e));
  });
  hostListener_ = addHostCallListener([this](const HostCall& call) { write(hostLine(call)); });
  settingsListener_ = kiln::Settings::instance().addListener([this](const kiln::SettingsEvent& e) {
    write(e.kind == kiln::SettingsEvent::Kind::Flush ? flushLine() : settingLine(e));
  });
  httpListener_ = kiln::HttpClient::instance().addListener(
      [this](const kiln::HttpRequestInfo& r) { write(httpLine(r)); });
  pageListener_ =
      CornerPage::addListener([this](const CornerPage::Event& e) { write(pageLine(e)); });
  return true;
}

Trace::~Trace() {
  if (!file_) return;
  kiln::removeLogListener(logListener_);
  removeHostCallListener(hostListener_);
  CornerPage::removeListener(pageListener_);
  // When the runtime stopped first, the services' listeners went with it.
  if (kiln::Runtime::running()) {
    kiln::Engine::instance().removeListener(engineListener_);
    kiln::AudioEngine::instance().removeListener(audioListener_);
    kiln::Settings::instance().removeListener(settingsListener_);
    kiln::HttpClient::instance().removeListener(httpListener_);
  }
  std::fclose(file_);
}

void Trace::write(const std::string& line) {
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}
