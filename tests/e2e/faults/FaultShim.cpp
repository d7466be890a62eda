// FaultShim: an LD_PRELOAD library that makes the disk misbehave for the
// app under test, switched on and off by the test through flag files:
//
//   VELQUIST_FAULT_FULL=<flag>      while <flag> exists, writing to any
//                                   regular file fails with ENOSPC (a full
//                                   disk); sockets and pipes still work.
//   VELQUIST_FAULT_EIO=<name>:<flag> while <flag> exists, opening a file
//                                   whose path ends in "/<name>" fails with
//                                   EIO (a failing disk).
//   VELQUIST_FAULT_SLOW_SYNC=<ms>   flushing a regular file to disk (fsync,
//                                   fdatasync) takes <ms> longer (a slow
//                                   disk), so a test can kill the app while a
//                                   save's temporary file is being written.
//   VELQUIST_FAULT_STOP=<name>:<flag> while <flag> exists, renaming onto or
//                                   unlinking a file whose name starts with
//                                   <name> stops the app (SIGSTOP) right
//                                   after it is done, so a test can kill it
//                                   between the steps of a save.
#include <dlfcn.h>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <sys/uio.h>
#include <unistd.h>

namespace {

int exists(const char* path) { return path && access(path, F_OK) == 0; }

int diskFull(int fd) {
  struct stat st;
  return exists(getenv("VELQUIST_FAULT_FULL")) && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int readFails(const char* path) {
  const char* spec = getenv("VELQUIST_FAULT_EIO");
  if (!spec || !path) return 0;
  const char* colon = strchr(spec, ':');
  if (!colon || !exists(colon + 1)) return 0;
  const size_t nameLen = static_cast<size_t>(colon - spec), pathLen = strlen(path);
  return pathLen > nameLen && path[pathLen - nameLen - 1] == '/' &&
         strncmp(path + pathLen - nameLen, spec, nameLen) == 0;
}

// The last part of `path` starts with the name in VELQUIST_FAULT_STOP, whose
// flag exists.
int stopsAfter(const char* path) {
  const char* spec = getenv("VELQUIST_FAULT_STOP");
  if (!spec || !path) return 0;
  const char* colon = strchr(spec, ':');
  if (!colon || !exists(colon + 1)) return 0;
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  return strncmp(name, spec, static_cast<size_t>(colon - spec)) == 0;
}

void stopHere() { raise(SIGSTOP); }

void slowSync(int fd) {
  const char* ms = getenv("VELQUIST_FAULT_SLOW_SYNC");
  struct stat st;
  if (!ms || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const long n = atol(ms);
  const timespec delay{n / 1000, (n % 1000) * 1000000};
  nanosleep(&delay, nullptr);
}

mode_t modeArg(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

}  // namespace

#define NEXT(name) (reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name)))

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  if (diskFull(fd)) return errno = ENOSPC, -1;
  return NEXT(write)(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  if (diskFull(fd)) return errno = ENOSPC, -1;
  return NEXT(writev)(fd, iov, count);
}

int fsync(int fd) {
  slowSync(fd);
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  slowSync(fd);
  return NEXT(fdatasync)(fd);
}

int rename(const char* from, const char* to) {
  const int r = NEXT(rename)(from, to);
  if (r == 0 && stopsAfter(to)) stopHere();
  return r;
}

int unlink(const char* path) {
  const int r = NEXT(unlink)(path);
  if (r == 0 && stopsAfter(path)) stopHere();
  return r;
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  if (readFails(path)) return errno = EIO, -1;
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  if (readFails(path)) return errno = EIO, -1;
  return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  if (readFails(path)) return errno = EIO, -1;
  return NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  if (readFails(path)) return errno = EIO, -1;
  return NEXT(openat64)(dir, path, flags, mode);
}

}  // extern "C"
