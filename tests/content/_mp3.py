"""How long an MP3 file lasts, decoded by libmpg123 (the decoder SDL_mixer plays MP3 with) in
this process: a program started per file cost about 9 ms of each voice's 10 ms."""
import ctypes

_OK, _NEW_FORMAT, _DONE = 0, -11, -12
_ADD_FLAGS, _REMOVE_FLAGS = 2, 12
_QUIET, _GAPLESS = 0x20, 0x40
# lame --decode leaves out the decoder's delay (528 samples and one); so does this, so that
# both give the same length to the sample.
_DECODER_DELAY = 529

_lib = ctypes.CDLL("libmpg123.so.0")
_lib.mpg123_new.restype = ctypes.c_void_p
_lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
_lib.mpg123_param2.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_long, ctypes.c_double]
_lib.mpg123_open.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
_lib.mpg123_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                             ctypes.POINTER(ctypes.c_size_t)]
_lib.mpg123_getformat.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_long),
                                  ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_lib.mpg123_encsize.argtypes = [ctypes.c_int]
_lib.mpg123_strerror.restype = ctypes.c_char_p
_lib.mpg123_strerror.argtypes = [ctypes.c_void_p]
_lib.mpg123_close.argtypes = [ctypes.c_void_p]
_lib.mpg123_delete.argtypes = [ctypes.c_void_p]
_lib.mpg123_init()


def duration(path):
    """(seconds, None), or (None, why) when the file does not decode to any sound."""
    error = ctypes.c_int(0)
    handle = _lib.mpg123_new(None, ctypes.byref(error))
    if not handle:
        return None, f"libmpg123 error {error.value}"
    try:
        _lib.mpg123_param2(handle, _ADD_FLAGS, _QUIET, 0.0)
        _lib.mpg123_param2(handle, _REMOVE_FLAGS, _GAPLESS, 0.0)
        if _lib.mpg123_open(handle, path.encode()) != _OK:
            return None, _lib.mpg123_strerror(handle).decode(errors="replace")
        buffer, done, size = ctypes.create_string_buffer(1 << 16), ctypes.c_size_t(0), 0
        while True:
            status = _lib.mpg123_read(handle, buffer, len(buffer), ctypes.byref(done))
            size += done.value
            if status == _DONE:
                break
            if status not in (_OK, _NEW_FORMAT):
                return None, _lib.mpg123_strerror(handle).decode(errors="replace")
        rate, channels, encoding = ctypes.c_long(0), ctypes.c_int(0), ctypes.c_int(0)
        if size == 0 or _lib.mpg123_getformat(handle, ctypes.byref(rate), ctypes.byref(channels),
                                              ctypes.byref(encoding)) != _OK:
            return None, "no sound in it"
        frames = size // (channels.value * _lib.mpg123_encsize(encoding.value))
        return max(0, frames - _DECODER_DELAY) / float(rate.value), None
    finally:
        _lib.mpg123_close(handle)
        _lib.mpg123_delete(handle)
