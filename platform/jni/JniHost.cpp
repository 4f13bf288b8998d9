/*
 * Carries static calls from C++ into Java and converts text between UTF-8 and Java's UTF-16.
 * Everything rests on the VM pointer stored by setVm: until it is set, env() gives null and
 * callStatic returns false. A call resolves the class, then the method, turns the arguments into
 * jvalues, makes the call, and then clears a thrown exception and drops its local references.
 */
#include "JniHost.h"

#include <vector>

#include "base/Log.h"

namespace {

JavaVM* theVm = nullptr;

// Clears a pending Java exception; returns whether there was one.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

std::u16string utf8ToUtf16(const std::string& in) {
  std::u16string out;
  std::size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // U+FFFD stands for an invalid lead byte or a sequence cut off by the end of the text; only
    // one byte is skipped then.
    char32_t cp = 0xFFFD;
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    if (len == 0 || i + len > in.size()) {
      ++i;
    } else {
      cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      bool ok = true;
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(in[i + k]);
        if ((cc >> 6) != 2) ok = false;
        cp = (cp << 6) | (cc & 0x3F);
      }
      if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
      // After a bad continuation byte only the lead is skipped, so the next byte is decoded
      // afresh: C3 41 gives U+FFFD, then "A".
      i += ok ? len : 1;
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
      // lower bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(const jchar* in, jsize n) {
  std::string out;
  for (jsize i = 0; i < n; ++i) {
    char32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      // Joins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra increment
      // skips the low half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void JniHost::setVm(JavaVM* vm) {
  theVm = vm;
}

JavaVM* JniHost::vm() {
  return theVm;
}

JNIEnv* JniHost::env() {
  if (!theVm) return nullptr;
  JNIEnv* env = nullptr;
  // GetEnv fails on a thread that is not attached to the VM; this method does not attach it.
  if (theVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return nullptr;
  return env;
}

jstring toJavaString(JNIEnv* env, const std::string& utf8) {
  std::u16string text = utf8ToUtf16(utf8);
  return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                        static_cast<jsize>(text.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize n = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) {
    clearException(env);
    return {};
  }
  std::string out = utf16ToUtf8(chars, n);
  env->ReleaseStringChars(text, chars);
  return out;
}

bool JniHost::callStatic(const std::string& className, const std::string& method,
                         const std::string& signature, const std::vector<HostArgument>& args,
                         bool* result) {
  JNIEnv* env = JniHost::env();
  if (!env) return false;
  jclass cls = env->FindClass(className.c_str());
  if (!cls || clearException(env)) {
    // A null class short-circuits the condition above, so its pending exception is cleared here.
    clearException(env);
    return false;
  }
  jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
  if (!id || clearException(env)) {
    clearException(env);
    env->DeleteLocalRef(cls);
    return false;
  }
  // The values must match the signature in order and type; nothing here checks that.
  std::vector<jvalue> values(args.size());
  std::vector<jobject> locals;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].kind == HostArgument::Kind::String) {
      jstring s = toJavaString(env, args[i].text);
      locals.push_back(s);
      values[i].l = s;
    } else {
      values[i].i = args[i].number;
    }
  }
  // The return type ends a JNI signature: "(I)Z" takes the boolean call, "(I)V" the void one.
  bool returnsBool = signature.size() >= 1 && signature.back() == 'Z';
  if (returnsBool) {
    jboolean answer = env->CallStaticBooleanMethodA(cls, id, values.data());
    if (result) *result = answer == JNI_TRUE;
  } else {
    env->CallStaticVoidMethodA(cls, id, values.data());
  }
  if (clearException(env)) {
    kiln::log("jni: %s.%s threw an exception", className.c_str(), method.c_str());
    if (result) *result = false;
  }
  // Local references otherwise last until control returns to Java, so a long-running native loop
  // would pile them up.
  for (jobject o : locals) env->DeleteLocalRef(o);
  env->DeleteLocalRef(cls);
  return true;
}
