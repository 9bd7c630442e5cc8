// Counting hooks for output: write, the stdio calls that print (each takes
// the stream's lock, a futex wait under contention, and may write), and
// syscall(), through which libstdc++ makes its futex waits.
//
// GCC turns printf-like calls into puts, fputs, fputc or fwrite when it can,
// and fortified builds call the __*_chk forms: all of them are counted.

#include <cstdarg>
#include <cstdio>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include "probe_hooks.h"

#if TARN_PROBE_LIBC
namespace {

using tarn::probe::hooks::count;
using tarn::probe::hooks::Kind;
using tarn::probe::hooks::next;

std::atomic<ssize_t (*)(int, const void*, size_t)> write_fn;
std::atomic<ssize_t (*)(int, const struct iovec*, int)> writev_fn;
std::atomic<size_t (*)(const void*, size_t, size_t, FILE*)> fwrite_fn;
std::atomic<int (*)(const char*, FILE*)> fputs_fn;
std::atomic<int (*)(const char*)> puts_fn;
std::atomic<int (*)(int, FILE*)> fputc_fn, putc_fn;
std::atomic<int (*)(int)> putchar_fn;
std::atomic<int (*)(FILE*)> fflush_fn;
std::atomic<int (*)(FILE*, const char*, va_list)> vfprintf_fn;
std::atomic<int (*)(const char*, va_list)> vprintf_fn;
std::atomic<int (*)(FILE*, int, const char*, va_list)> vfprintf_chk_fn;
std::atomic<int (*)(int, const char*, va_list)> vprintf_chk_fn;
std::atomic<long (*)(long, long, long, long, long, long, long)> syscall_fn;

} // namespace

extern "C" {
ssize_t write(int fd, const void* b, size_t n) {
    count(Kind::io);
    return next(write_fn, "write")(fd, b, n);
}
ssize_t writev(int fd, const struct iovec* v, int n) {
    count(Kind::io);
    return next(writev_fn, "writev")(fd, v, n);
}
size_t fwrite(const void* b, size_t size, size_t n, FILE* f) {
    count(Kind::io);
    return next(fwrite_fn, "fwrite")(b, size, n, f);
}
int fputs(const char* s, FILE* f) {
    count(Kind::io);
    return next(fputs_fn, "fputs")(s, f);
}
int puts(const char* s) {
    count(Kind::io);
    return next(puts_fn, "puts")(s);
}
int fputc(int c, FILE* f) {
    count(Kind::io);
    return next(fputc_fn, "fputc")(c, f);
}
int putc(int c, FILE* f) {
    count(Kind::io);
    return next(putc_fn, "putc")(c, f);
}
int putchar(int c) {
    count(Kind::io);
    return next(putchar_fn, "putchar")(c);
}
int fflush(FILE* f) {
    count(Kind::io);
    return next(fflush_fn, "fflush")(f);
}
int vfprintf(FILE* f, const char* format, va_list a) {
    count(Kind::io);
    return next(vfprintf_fn, "vfprintf")(f, format, a);
}
int vprintf(const char* format, va_list a) {
    count(Kind::io);
    return next(vprintf_fn, "vprintf")(format, a);
}
int fprintf(FILE* f, const char* format, ...) {
    count(Kind::io);
    va_list a;
    va_start(a, format);
    const int r = next(vfprintf_fn, "vfprintf")(f, format, a);
    va_end(a);
    return r;
}
int printf(const char* format, ...) {
    count(Kind::io);
    va_list a;
    va_start(a, format);
    const int r = next(vprintf_fn, "vprintf")(format, a);
    va_end(a);
    return r;
}
int __vfprintf_chk(FILE* f, int flag, const char* format, va_list a) {
    count(Kind::io);
    return next(vfprintf_chk_fn, "__vfprintf_chk")(f, flag, format, a);
}
int __vprintf_chk(int flag, const char* format, va_list a) {
    count(Kind::io);
    return next(vprintf_chk_fn, "__vprintf_chk")(flag, format, a);
}
int __fprintf_chk(FILE* f, int flag, const char* format, ...) {
    count(Kind::io);
    va_list a;
    va_start(a, format);
    const int r = next(vfprintf_chk_fn, "__vfprintf_chk")(f, flag, format, a);
    va_end(a);
    return r;
}
int __printf_chk(int flag, const char* format, ...) {
    count(Kind::io);
    va_list a;
    va_start(a, format);
    const int r = next(vprintf_chk_fn, "__vprintf_chk")(flag, format, a);
    va_end(a);
    return r;
}
// Forwards six argument words, as glibc's own syscall() reads them.
long syscall(long number, ...) {
    count(number == SYS_futex ? Kind::lock : Kind::io);
    va_list a;
    va_start(a, number);
    long w[6];
    for (long& x : w) x = va_arg(a, long);
    va_end(a);
    return next(syscall_fn, "syscall")(number, w[0], w[1], w[2], w[3], w[4], w[5]);
}
}
#endif
