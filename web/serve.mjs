// Serves a static folder (the site) on 127.0.0.1 with plain headers, as any static web
// server would: node serve.mjs FOLDER [PORT] prints the address once it listens; the
// browser tests start it with serve(FOLDER, 0).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png' };

// Listens on 127.0.0.1:`port` (0: any free port); resolves with the server.
export function serve(root, port) {
  const server = createServer(async (req, res) => {
    // normalize() of an absolute path leaves no '..' that could climb out of `root`.
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname));
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const server = await serve(process.argv[2] ?? '.', Number(process.argv[3] ?? 8080));
  console.log(`The site is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
