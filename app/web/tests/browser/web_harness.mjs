// Starting and stopping the web harness (WEB_HARNESS in the environment) for the browser tests.
import { spawn } from "node:child_process";
import readline from "node:readline";

// Starts the harness (`program`, WEB_HARNESS unless given) with `args`; resolves once it prints the
// loopback port it listens on. Every line it prints is kept in `lines`.
export function startHarness(args, program = process.env.WEB_HARNESS) {
  const child = spawn(program, args, { stdio: ["ignore", "pipe", "inherit"] });
  const printed = [];
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.on("line", (line) => {
      printed.push(line);
      const match = /^PORT (\d+)$/.exec(line);
      if (match) resolve({ child, base: `http://127.0.0.1:${match[1]}`, lines: printed });
    });
    child.on("exit", (code) => reject(new Error(`web_harness ended with ${code} before listening`)));
  });
}

export async function stopHarness(harness) {
  if (!harness || harness.child.exitCode !== null || harness.child.signalCode !== null) return;
  const ended = new Promise((resolve) => harness.child.once("exit", resolve));
  harness.child.kill("SIGTERM");
  await ended;
}
