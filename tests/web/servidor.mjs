// A static server for the site, as any school's would be: files only, with
// the types a browser needs. Closing it cuts the page off from the network;
// servir() points it at another folder, as a deploy changes the files.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

export function iniciarServidor(pasta) {
  const pedidos = [];
  const raiz = () => path.normalize(pasta);
  const servidor = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    pedidos.push(url.pathname);
    let arquivo = path.normalize(path.join(raiz(), decodeURIComponent(url.pathname)));
    if (!arquivo.startsWith(raiz())) {
      res.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith('/')) arquivo = path.join(arquivo, 'index.html');
    try {
      const corpo = await readFile(arquivo);
      res.writeHead(200, { 'Content-Type': TIPOS[path.extname(arquivo)] ?? 'application/octet-stream' });
      res.end(corpo);
    } catch {
      res.writeHead(404).end();
    }
  });
  const conexoes = new Set();
  servidor.on('connection', (c) => {
    conexoes.add(c);
    c.on('close', () => conexoes.delete(c));
  });
  return new Promise((resolver) => {
    servidor.listen(0, '127.0.0.1', () => {
      resolver({
        porta: servidor.address().port,
        pedidos,
        servir: (outra) => { pasta = outra; },
        fechar: () => new Promise((r) => {
          for (const c of conexoes) c.destroy();
          servidor.close(() => r());
        }),
      });
    });
  });
}
