#pragma once

// Creates the platform's implementation of ALSystem and makes it the current instance.
class ALSystemFactory {
 public:
  static void createALSystem();
};
