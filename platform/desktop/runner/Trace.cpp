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

// Starts an event object with its time and kind; the caller adds fields and ends it.
void begin(JsonWriter& w, const char* ev) {
  w.StartObject();
  w.Key("t");
  w.Double(now());
  w.Key("ev");
  w.String(ev);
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
  logListener_ = kiln::addLogListener([this](const std::string& line) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    begin(w, "log");
    w.Key("msg");
    writeString(w, line);
    w.EndObject();
    write(b.GetString());
  });
  engineListener_ = kiln::Engine::instance().addListener([this](const kiln::EngineEvent& e) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    if (e.kind == kiln::EngineEvent::Kind::SceneChanged) {
      begin(w, "scene");
      w.Key("layer");
      writeString(w, e.scene ? e.scene->firstLayerClassName() : "");
    } else {
      begin(w, "engine");
      w.Key("op");
      w.String(e.kind == kiln::EngineEvent::Kind::Paused    ? "pause"
               : e.kind == kiln::EngineEvent::Kind::Resumed ? "resume"
                                                            : "end");
    }
    w.EndObject();
    write(b.GetString());
  });
  audioListener_ = kiln::AudioEngine::instance().addListener([this](const kiln::AudioEvent& e) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    bool music = e.kind == kiln::AudioEvent::Kind::Music;
    begin(w, music ? "music" : "effect");
    w.Key("op");
    writeString(w, e.op);
    if (!(!music && e.op == "stopAll") && !(music && e.op != "play" && e.file.empty()) &&
        e.op != "volume") {
      w.Key("file");
      writeString(w, e.file);
    }
    if (!e.served.empty()) {
      w.Key("served");
      writeString(w, e.served);
    }
    if (music && e.op == "play") {
      w.Key("loop");
      w.Bool(e.loop);
    }
    if (!music && (e.op == "play" || e.op == "stop")) {
      w.Key("id");
      w.Uint(e.id);
    }
    if (e.op == "volume") {
      w.Key("volume");
      w.Double(std::round(e.volume * 1000) / 1000);
    }
    w.EndObject();
    write(b.GetString());
  });
  hostListener_ = addHostCallListener([this](const HostCall& call) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    begin(w, "host");
    w.Key("class");
    writeString(w, call.className);
    w.Key("method");
    writeString(w, call.method);
    w.Key("sig");
    writeString(w, call.signature);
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
    w.EndObject();
    write(b.GetString());
  });
  settingsListener_ = kiln::Settings::instance().addListener([this](const kiln::SettingsEvent& e) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    if (e.kind == kiln::SettingsEvent::Kind::Flush) {
      begin(w, "flush");
    } else {
      begin(w, "setting");
      w.Key("key");
      writeString(w, e.key);
      w.Key("value");
      writeValue(w, e.value);
    }
    w.EndObject();
    write(b.GetString());
  });
  httpListener_ = kiln::HttpClient::instance().addListener([this](const kiln::HttpRequestInfo& r) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    begin(w, "http");
    w.Key("method");
    w.String(kiln::httpMethodName(r.method));
    w.Key("url");
    writeString(w, r.url);
    w.Key("tag");
    writeString(w, r.tag);
    w.EndObject();
    write(b.GetString());
  });
  pageListener_ = CornerPage::addListener([this](const CornerPage::Event& e) {
    rapidjson::StringBuffer b;
    JsonWriter w(b);
    begin(w, "page");
    w.Key("name");
    writeString(w, e.name);
    w.Key("op");
    w.String(e.opened ? "open" : "close");
    w.EndObject();
    write(b.GetString());
  });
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
